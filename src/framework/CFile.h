#pragma once
// A binary file on disk: the open file that nodes write their data into (CNode::Upload) and
// that the chunk files build on. Errors are thrown as CFileException.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

class CFileException : public std::runtime_error {
 public:
  CFileException(std::string path, int error, const std::string& what);
  // The operating system's error number (0 when the failure was not a system error).
  int GetError() const { return mError; }
  const std::string& GetFilePath() const { return mPath; }
  // A readable description of the failure (the system's text for the error number).
  std::string GetErrorMessage() const { return what(); }

 private:
  std::string mPath;
  int mError;
};

class CFile {
 public:
  // Open flags (combine with |).
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,  // create, truncating an existing file unless modeNoTruncate
    modeNoTruncate = 0x2000,
    modeExclusive = 0x4000,  // with modeCreate: fails (EEXIST) when the path exists already
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile();
  // Opens the file; throws CFileException when it cannot be opened.
  CFile(const std::string& path, unsigned flags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens the file; false (with the system's description in *error) when it cannot be opened.
  virtual bool Open(const std::string& path, unsigned flags, std::string* error = nullptr);
  // Reads up to count bytes; answers the number read (fewer at the end of the file).
  virtual uint32_t Read(void* buffer, uint32_t count);
  // Writes all count bytes or throws.
  virtual void Write(const void* buffer, uint32_t count);
  virtual uint64_t Seek(int64_t offset, SeekPosition from);
  uint64_t SeekToBegin() { return Seek(0, begin); }
  uint64_t SeekToEnd() { return Seek(0, end); }
  virtual uint64_t GetPosition() const;
  virtual uint64_t GetLength() const;
  virtual void SetLength(uint64_t length);
  // Forces what was written to the disk; throws when the disk refuses it.
  virtual void Flush();
  virtual void Close();
  // Closes the file on a path that has already failed: a failure to close goes to the debug
  // log and is never thrown, so it cannot hide the error being handled. Nothing when closed.
  void CloseQuietly() noexcept;

  bool IsOpen() const { return mFd >= 0; }
  const std::string& GetFilePath() const { return mPath; }

 protected:
  [[noreturn]] void ThrowError(int error, const char* operation) const;
  // The path that error messages and GetFilePath name, when it is not the one opened.
  void SetFilePath(std::string path) { mPath = std::move(path); }
  int Handle() const { return mFd; }

 private:
  int mFd = -1;
  std::string mPath;
};
