// velmo_picgen OUTDIR: draws every built-in picture and writes, below OUTDIR,
//   modules/<module>/...            the pictures and strings of each module
//   builtin.qrc                     all modules under the prefix /velmo (compiled into the libraries)
//   theme-<module>.qrc              one theme module at the root (made into a theme file)
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <array>
#include <cstdint>
#include <cstdio>

#include "PicGen.h"

namespace picgen {

std::map<std::string, PictureFn>& Registry() {
  static std::map<std::string, PictureFn> r;
  return r;
}

Registration::Registration(const char* name, PictureFn fn) { Registry()[name] = fn; }

void Pictures::Bitmap(const std::string& module, int id, const QImage& img) {
  files[module]["bitmap/" + std::to_string(id) + ".png"] = {"bitmap/" + std::to_string(id) + ".png", img};
}

void Pictures::Cursor(const std::string& module, int id, const QImage& img, int hotX, int hotY) {
  QImage c = img;
  c.setText("HotX", QString::number(hotX));
  c.setText("HotY", QString::number(hotY));
  files[module]["cursor/" + std::to_string(id) + ".png"] = {"cursor/" + std::to_string(id) + ".png", c};
}

void Pictures::Icon(const std::string& module, int id, const std::function<void(QPainter&, int)>& draw) {
  for (int size : {16, 32}) {
    QImage img = Transparent(size, size);
    {
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing, true);
      draw(p, size);
    }
    const std::string path = "icon/" + std::to_string(id) + "-" + std::to_string(size) + ".png";
    files[module][path] = {path, img};
  }
}

void Pictures::String(const std::string& module, int id, const std::string& text) { strings[module][id] = text; }

}  // namespace picgen

namespace {

bool WriteIfChanged(const QString& path, const QByteArray& bytes) {
  QFile old(path);
  if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) return true;
  old.close();
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(bytes);
  return f.commit();
}

uint32_t Crc32(const QByteArray& bytes) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes) c = table[(c ^ static_cast<uint8_t>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Put32(QByteArray& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>(v >> shift));
}

void Chunk(QByteArray& out, const char* type, const QByteArray& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const QByteArray typed = QByteArray(type, 4) + data;
  out += typed;
  Put32(out, Crc32(typed));
}

// A picture of 8-bit colour channels, written with every row unfiltered. The toolkit's writer
// picks a filter per row (mostly Paeth), which the drawn art does not compress better with and
// which makes every decode, the windows' first opens among them, about twice as slow. Other
// formats (indexed, grey) go through the toolkit's writer.
QByteArray UnfilteredPng(const QImage& img) {
  const bool alpha = img.hasAlphaChannel();
  const QImage rows = img.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  const int lineBytes = rows.width() * (alpha ? 4 : 3);
  QByteArray raw;
  raw.reserve((lineBytes + 1) * rows.height());
  for (int y = 0; y < rows.height(); ++y) {
    raw.append('\0');  // filter type: none
    raw.append(reinterpret_cast<const char*>(rows.constScanLine(y)), lineBytes);
  }
  QByteArray header;
  Put32(header, static_cast<uint32_t>(rows.width()));
  Put32(header, static_cast<uint32_t>(rows.height()));
  header.append(static_cast<char>(8));              // bits per channel
  header.append(static_cast<char>(alpha ? 6 : 2));  // colour type: RGBA or RGB
  header.append(3, '\0');                           // deflate, adaptive filtering, no interlace
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  Chunk(out, "IHDR", header);
  for (const QString& key : img.textKeys()) Chunk(out, "tEXt", key.toLatin1() + '\0' + img.text(key).toLatin1());
  Chunk(out, "IDAT", qCompress(raw).mid(4));  // a zlib stream after qCompress's length
  Chunk(out, "IEND", QByteArray());
  return out;
}

QByteArray Png(const QImage& img) {
  switch (img.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_RGBA8888: return UnfilteredPng(img);
    default: break;
  }
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: velmo_picgen OUTDIR | --check\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  picgen::Pictures pics;
  for (const auto& [name, fn] : picgen::Registry()) fn(pics);
  if (out == "--check") {
    // Draws everything, writes nothing: one line per caption that is cut or touches another.
    for (const std::string& problem : picgen::CaptionProblems()) std::printf("%s\n", problem.c_str());
    return picgen::CaptionProblems().empty() ? 0 : 1;
  }

  // Modules that only have strings still need their folder.
  for (const auto& [module, table] : pics.strings) pics.files[module];

  QByteArray builtin = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/velmo\">\n";
  for (const auto& [module, entries] : pics.files) {
    const QString dir = out + "/modules/" + QString::fromStdString(module);
    QByteArray theme = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const auto& [path, entry] : entries) {
      const QString file = dir + "/" + QString::fromStdString(path);
      QDir().mkpath(QFileInfo(file).absolutePath());
      if (!WriteIfChanged(file, Png(entry.image))) {
        std::fprintf(stderr, "velmo_picgen: cannot write %s\n", qPrintable(file));
        return 1;
      }
      const QByteArray rel = QByteArray("modules/") + module.c_str() + "/" + path.c_str();
      builtin += "  <file alias=\"" + QByteArray(module.c_str()) + "/" + path.c_str() + "\">" + rel + "</file>\n";
      theme += "  <file alias=\"" + QByteArray(path.c_str()) + "\">" + rel + "</file>\n";
    }
    QByteArray table = "# strings of module " + QByteArray(module.c_str()) + "\n";
    for (const auto& [id, text] : pics.strings[module]) table += QByteArray::number(id) + "=" + text.c_str() + "\n";
    QDir().mkpath(dir);
    WriteIfChanged(dir + "/strings.txt", table);
    const QByteArray rel = QByteArray("modules/") + module.c_str() + "/strings.txt";
    builtin += "  <file alias=\"" + QByteArray(module.c_str()) + "/strings.txt\">" + rel + "</file>\n";
    theme += "  <file alias=\"strings.txt\">" + rel + "</file>\n";
    theme += "</qresource>\n</RCC>\n";
    WriteIfChanged(out + "/theme-" + QString::fromStdString(module) + ".qrc", theme);
  }
  builtin += "</qresource>\n</RCC>\n";
  if (!WriteIfChanged(out + "/builtin.qrc", builtin)) return 1;
  return 0;
}
