#pragma once

#include <QString>
#include <functional>

// Looks a user-visible text up by its key in the active interface language. Each link frame has its
// own table (the same key means different texts in different frames), so each link carries the lookup
// of its frame. Until the frames plug their translation tables in, the English texts below serve.
using TTextLookup = std::function<QString(const QString& key)>;

namespace ConnectionTexts {

// English texts of the serial, network and modem frames. An unknown key comes back unchanged, so a
// missing row shows up in the interface instead of an empty message.
QString SerialEnglish(const QString& key);
QString NetworkEnglish(const QString& key);
QString ModemEnglish(const QString& key);

}  // namespace ConnectionTexts
