// Linked into every fuzz target. Before anything else runs, the process gets a folder of its own
// (under $TMPDIR or /tmp) that is its home with its settings, caches and data and holds the files
// the target writes; the folder goes with everything in it when the process ends, so a run
// leaves nothing behind and never touches the user's own settings.
//
// When VELMO_REACH_FILE names a file, the target also records which functions its inputs entered and writes them there
// at exit, for scripts/fuzz_reach.sh. The coverage sections of every loaded module (the counters and the table of their
// code addresses) are found in the module's file; after each input the counters of the functions' entries are taken in,
// before the fuzzing engine clears them for the next one. At exit every module gets a line "M <path>", then each
// function's entry "C|U <address in the file> <name>" (entered or not), the name from the module's symbol table: the
// script looks up a source file only for the few functions it asks about, instead of every target naming every function
// of its libraries one at a time through the symbolizer. Such a replay (-runs=0) runs its inputs before the engine
// sets itself up for fuzzing, which would cost more than most replays take.
#include "fuzz/FuzzProcess.h"

#include <cxxabi.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The target's own entry; the build renames it so that this file's entry runs around it. So too
// the set-up of the targets that have one.
extern "C" int VelmoFuzzTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int VelmoFuzzInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Never destroyed: the folder is removed by the last handler to run at exit.
const std::string* gFolder = nullptr;

void RemoveFolder() {
  std::error_code ec;
  if (gFolder) std::filesystem::remove_all(*gFolder, ec);
}

// Runs before the libraries' and the target's own static objects are made.
__attribute__((constructor(101))) void MakeFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmo-fuzz-XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  gFolder = new std::string(dir);
  std::atexit(RemoveFolder);
  setenv("HOME", dir.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
  std::filesystem::create_directories(dir + "/run");
  std::filesystem::permissions(dir + "/run", std::filesystem::perms::owner_all);
  // Simulators the user runs beside would otherwise be attached by a target that looks for
  // units: the process looks only for simulators of a name of its own.
  if (!std::getenv("VELMO_SIMULATOR_STEM"))
    setenv("VELMO_SIMULATOR_STEM", ("VelmoFuzz" + std::to_string(getpid())).c_str(), 1);
}

struct Module {
  std::string path;
  uintptr_t base = 0;                 // where the file's addresses are loaded
  const uintptr_t* pcs = nullptr;     // pairs (address, flags); flag 1 marks a function's entry
  const uint8_t* counters = nullptr;  // one per pair
  std::vector<uint32_t> entries;      // indices of the functions' entries
  std::vector<bool> entered;
  Elf64_Shdr symbols{}, names{};  // the symbol table and its strings; sh_size 0 if none
};

std::vector<Module>& Modules() {
  static std::vector<Module> modules;
  return modules;
}
const char* gOut = nullptr;

bool ReadAt(int fd, void* to, size_t n, off_t at) { return pread(fd, to, n, at) == static_cast<ssize_t>(n); }

// The coverage sections of an ELF file (their addresses in the file and their sizes), and its
// symbol table with that table's strings.
bool FindSections(const std::string& path, Elf64_Shdr* pcs, Elf64_Shdr* counters, Elf64_Shdr* symbols,
                  Elf64_Shdr* symbolNames) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool found = false;
  Elf64_Ehdr eh;
  if (ReadAt(fd, &eh, sizeof eh, 0) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
      eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_shentsize == sizeof(Elf64_Shdr) && eh.e_shnum > 0 &&
      eh.e_shstrndx < eh.e_shnum) {
    std::vector<Elf64_Shdr> sh(eh.e_shnum);
    if (ReadAt(fd, sh.data(), sh.size() * sizeof(Elf64_Shdr), static_cast<off_t>(eh.e_shoff))) {
      const Elf64_Shdr& strs = sh[eh.e_shstrndx];
      std::string names(strs.sh_size, '\0');
      if (ReadAt(fd, names.data(), names.size(), static_cast<off_t>(strs.sh_offset))) {
        bool havePcs = false, haveCounters = false;
        for (const Elf64_Shdr& s : sh) {
          if (s.sh_name >= names.size()) continue;
          const char* name = names.c_str() + s.sh_name;
          if (std::strcmp(name, "__sancov_pcs") == 0) *pcs = s, havePcs = true;
          if (std::strcmp(name, "__sancov_cntrs") == 0) *counters = s, haveCounters = true;
          if (s.sh_type == SHT_SYMTAB && s.sh_link < sh.size() && s.sh_entsize == sizeof(Elf64_Sym))
            *symbols = s, *symbolNames = sh[s.sh_link];
        }
        found = havePcs && haveCounters && pcs->sh_size == counters->sh_size * 2 * sizeof(uintptr_t);
      }
    }
  }
  close(fd);
  return found;
}

int AddModule(dl_phdr_info* info, size_t, void*) {
  std::string path = info->dlpi_name ? info->dlpi_name : "";
  if (path.empty()) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 0;
    path.assign(self, static_cast<size_t>(n));
  }
  Elf64_Shdr pcs, counters;
  Module m;
  if (!FindSections(path, &pcs, &counters, &m.symbols, &m.names)) return 0;
  m.path = path;
  m.base = info->dlpi_addr;
  m.pcs = reinterpret_cast<const uintptr_t*>(m.base + pcs.sh_addr);
  m.counters = reinterpret_cast<const uint8_t*>(m.base + counters.sh_addr);
  for (uint32_t i = 0; i < counters.sh_size; ++i)
    if (m.pcs[2 * i + 1] & 1) m.entries.push_back(i);
  m.entered.assign(m.entries.size(), false);
  Modules().push_back(std::move(m));
  return 0;
}

// The functions' names by their addresses in the file, as the symbol table gives them.
std::vector<std::pair<uint64_t, std::string>> FunctionNames(const Module& m) {
  std::vector<std::pair<uint64_t, std::string>> out;
  if (m.symbols.sh_size == 0) return out;
  const int fd = open(m.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  std::vector<Elf64_Sym> symbols(m.symbols.sh_size / sizeof(Elf64_Sym));
  std::string names(m.names.sh_size, '\0');
  if (ReadAt(fd, symbols.data(), symbols.size() * sizeof(Elf64_Sym), static_cast<off_t>(m.symbols.sh_offset)) &&
      ReadAt(fd, names.data(), names.size(), static_cast<off_t>(m.names.sh_offset))) {
    for (const Elf64_Sym& s : symbols)
      if (ELF64_ST_TYPE(s.st_info) == STT_FUNC && s.st_shndx != SHN_UNDEF && s.st_name < names.size())
        out.emplace_back(s.st_value, names.c_str() + s.st_name);
  }
  close(fd);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

std::string Demangled(const std::string& name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  if (!d) return name;
  std::string out(d);
  std::free(d);
  return out;
}

void Write() {
  std::FILE* f = std::fopen(gOut, "w");
  if (!f) return;
  for (const Module& m : Modules()) {
    std::fprintf(f, "M %s\n", m.path.c_str());
    const auto names = FunctionNames(m);
    for (size_t k = 0; k < m.entries.size(); ++k) {
      const uint64_t at = m.pcs[2 * m.entries[k]] - m.base;
      auto it = std::lower_bound(names.begin(), names.end(), at, [](const auto& e, uint64_t a) { return e.first < a; });
      const std::string name = it != names.end() && it->first == at ? Demangled(it->second) : "??";
      std::fprintf(f, "%c 0x%llx %s\n", m.entered[k] ? 'C' : 'U', static_cast<unsigned long long>(at), name.c_str());
    }
  }
  std::fclose(f);
}

void Start() {
  static const bool started = [] {
    gOut = std::getenv("VELMO_REACH_FILE");
    if (gOut && *gOut) {
      dl_iterate_phdr(AddModule, nullptr);
      std::atexit(Write);
    } else {
      gOut = nullptr;
    }
    return true;
  }();
  (void)started;
}

// The inputs of a replay, with their sizes: the files named and those below the folders named, the options
// ("-name=value") left aside; the smallest first, as the fuzzing engine replays a corpus.
std::vector<std::pair<uintmax_t, std::filesystem::path>> ReplayInputs(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<std::pair<uintmax_t, fs::path>> found;
  std::error_code ec;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    if (fs::is_regular_file(argv[i], ec)) found.emplace_back(fs::file_size(argv[i], ec), argv[i]);
    for (fs::recursive_directory_iterator it(argv[i], ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) found.emplace_back(it->file_size(ec), it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool ReplayOnly(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-runs=0") == 0) return true;
  return false;
}

}  // namespace

// Before the fuzzing engine sets anything up. A replay for the reach (VELMO_REACH_FILE set,
// -runs=0) runs its inputs here, each once as the engine would (the empty input first, none
// longer than the engine's 1 MiB, each in a buffer of its own size, at most 10 s), and ends the
// process: the engine's tables for fuzzing cost a target more to set up than most replays take.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (VelmoFuzzInitialize) VelmoFuzzInitialize(argc, argv);
  Start();
  if (!gOut || !ReplayOnly(*argc, *argv)) return 0;
  std::signal(SIGALRM, SIG_DFL);  // an input that hangs ends the replay, failed
  const auto inputs = ReplayInputs(*argc, *argv);
  size_t runs = 0;
  auto run = [&runs](const uint8_t* data, size_t size) {
    auto copy = std::make_unique<uint8_t[]>(size);
    std::copy(data, data + size, copy.get());
    alarm(10);
    LLVMFuzzerTestOneInput(copy.get(), size);
    alarm(0);
    ++runs;
  };
  run(nullptr, 0);
  std::vector<uint8_t> bytes;
  for (const auto& [size, path] : inputs) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) continue;
    bytes.resize(std::min<uintmax_t>(size, 1 << 20));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    run(bytes.data(), bytes.size());
  }
  std::fprintf(stderr, "Done %zu runs (replayed for the reach)\n", runs);
  std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Start();
  const int result = VelmoFuzzTestOneInput(data, size);
  if (gOut)
    for (Module& m : Modules())
      for (size_t k = 0; k < m.entries.size(); ++k)
        if (m.counters[m.entries[k]]) m.entered[k] = true;
  return result;
}

namespace fuzz {

const std::string& Folder() { return *gFolder; }

std::string EmptyFolder(const std::string& name) {
  const std::string path = *gFolder + "/" + name;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  std::filesystem::create_directories(path, ec);
  return path;
}

std::string WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = *gFolder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || (size && std::fwrite(data, 1, size, f) != size)) std::abort();
  std::fclose(f);
  return path;
}

}  // namespace fuzz
