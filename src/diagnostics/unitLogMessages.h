#pragma once

class TLogFile;

// The program's own messages as log entries: while routed, messages of the "tamo.*" categories from
// info up, and warnings and worse of any other category (Qt's own), are added to the log, info as
// INFO and the rest as ERROR. Every message still reaches the handler installed before.
namespace LogMessages {

// `log` must stay alive until Stop.
void Route(TLogFile* log);
void Stop();

}  // namespace LogMessages
