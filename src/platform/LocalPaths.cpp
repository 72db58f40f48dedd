#include "platform/LocalPaths.h"

#include <QByteArray>
#include <QFile>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace velmo {

namespace fs = std::filesystem;

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

// The length of the valid UTF-8 sequence at `s[i]` and its code point; 0 when the bytes there
// are not one (a stray continuation byte, a cut sequence, an overlong form, a surrogate or a
// value past U+10FFFF).
size_t Utf8At(std::string_view s, size_t i, char32_t* cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  size_t n = 0;
  char32_t v = 0;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    v = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  if ((n == 3 && v < 0x800) || (n == 4 && v < 0x10000) || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

bool IsEscape(char16_t u) { return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF; }

bool IsThisComputer(const QString& host) {
  if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QString own = QSysInfo::machineHostName();
  return !own.isEmpty() && host.compare(own, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString PathString(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const size_t n = Utf8At(bytes, i, &cp);
    if (n == 0) {
      out.append(QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]))));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out.append(QChar(static_cast<char16_t>(0xD800 + (v >> 10))));
      out.append(QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF))));
    } else {
      out.append(QChar(static_cast<char16_t>(cp)));
    }
    i += n;
  }
  return out;
}

std::string PathBytes(const QString& path) {
  std::string out;
  qsizetype from = 0;
  const auto flush = [&](qsizetype to) {
    if (to > from) out += QStringView(path).mid(from, to - from).toUtf8().toStdString();
  };
  for (qsizetype i = 0; i < path.size(); ++i) {
    const char16_t u = path.at(i).unicode();
    // An escape is a lone low surrogate: one that follows a high surrogate is half of a pair.
    if (!IsEscape(u) || (i > 0 && path.at(i - 1).isHighSurrogate())) continue;
    flush(i);
    out.push_back(static_cast<char>(u - kEscapeBase));
    from = i + 1;
  }
  flush(path.size());
  return out;
}

std::string LocalPathOfUrl(const QUrl& url) {
  if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return {};
  if (!IsThisComputer(url.host())) return {};
  // Encoded, then decoded byte for byte: a byte that is not UTF-8 stays the byte it was.
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  // A path names a file from the root; a zero byte would end it early and name another file.
  if (!bytes.startsWith('/') || bytes.contains('\0')) return {};
  return bytes.toStdString();
}

DroppedUrls ReadDroppedUrls(const QMimeData* data) {
  DroppedUrls out;
  if (!data || !data->hasUrls()) return out;
  for (const QUrl& url : data->urls()) {
    const QString text = url.toString();
    if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
    std::string path = LocalPathOfUrl(url);
    if (path.empty()) out.notLocal << text;
    else out.local.push_back(std::move(path));
  }
  return out;
}

std::string ChosenFileOnDisk(const QString& chosen) {
  const std::string bytes = PathBytes(chosen);
  std::error_code ec;
  if (fs::symlink_status(bytes, ec).type() != fs::file_type::not_found || !chosen.contains(QChar(0xFFFD))) return bytes;
  const size_t slash = bytes.rfind('/');
  if (slash == std::string::npos) return bytes;
  const std::string folder = bytes.substr(0, slash);
  const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
  std::string found;
  int matches = 0;
  fs::directory_iterator it(folder.empty() ? std::string("/") : folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (QFile::decodeName(QByteArray::fromStdString(entry)) != name) continue;
    found = entry;
    ++matches;
  }
  return matches == 1 ? folder + "/" + found : bytes;
}

}  // namespace velmo
