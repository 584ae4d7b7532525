#pragma once

#include <QString>
#include <functional>

// Looks a user-visible text up by its key in the active interface language. Each link frame has its
// own table (the same key means different texts in different frames), so each link carries the lookup
// of its frame.
using TTextLookup = std::function<QString(const QString& key)>;

namespace ConnectionTexts {

// The texts of the serial, network and modem frames, from the frames' own translation tables, so
// that a link without its frame (the serial-port search, a command-line tool) speaks the same words.
QString Serial(const QString& key);
QString Network(const QString& key);
QString Modem(const QString& key);

}  // namespace ConnectionTexts
