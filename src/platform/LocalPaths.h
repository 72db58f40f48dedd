#pragma once
// Paths of this computer as other programs hand them over: the URL lists of drops and the
// names a file dialog chose. A file's name on disk is a string of bytes that need not be
// UTF-8 (a name made under a Latin-1 locale holds 0xE9 for an e with an accent); Qt's own
// conversions replace such bytes, and the file could then never be opened again. These keep
// every byte.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;
class QUrl;

namespace velmo {

// A path's bytes in a QString that keeps them all: valid UTF-8 is decoded as usual, and each
// byte that is not part of valid UTF-8 becomes the lone code unit U+DC80..U+DCFF (which no
// valid UTF-8 decodes to). PathBytes turns such a string back into the very bytes; for a
// string without those code units it answers what QString::toStdString does.
QString PathString(std::string_view bytes);
std::string PathBytes(const QString& path);

// The path of a "file" URL of this computer, as the bytes it names (percent-encoded bytes
// decoded as they are, not as UTF-8); empty for any other URL. A host part is this computer
// only when it is empty, "localhost" or this computer's own name: "file://server/x" names a
// file elsewhere.
std::string LocalPathOfUrl(const QUrl& url);

// What a drop's URL list names: the local files in their order, and the URLs that are not files
// of this computer (web addresses, network shares, a desktop's trash or recent items), as
// their text. Comment lines and blank lines of the list name nothing.
struct DroppedUrls {
  std::vector<std::string> local;
  QStringList notLocal;
};
DroppedUrls ReadDroppedUrls(const QMimeData* data);

// The file a file dialog chose, as the bytes of its name on disk. The dialog shows a name that
// is not UTF-8 with replacement characters; that name is looked up among the entries of its
// folder, and taken when exactly one entry shows so. Otherwise the name as it stands.
std::string ChosenFileOnDisk(const QString& chosen);

}  // namespace velmo
