// A link named by a site of the program's site book.
#include <memory>
#include <optional>

#include "CliSession.h"
#include "CliTexts.h"
#include "unitSiteBook.h"

bool ResolveCliSite(TCliLinkOptions& link, QString& error, QSettings* store) {
    // The book is only read: a connect made by a script is not the technician's, and the program's
    // settings stay as the program left them.
    const auto book = store ? std::make_unique<TSiteBook>(store) : std::make_unique<TSiteBook>();
    const std::optional<TSiteEntry> site = book->Find(link.SiteName);
    if (!site) {
        error = CliTexts::Text("ErrUnknownSite").arg(link.SiteName);
        return false;
    }
    const TLinkSettings& settings = site->Link;
    switch (settings.Kind) {
        case TLink::TKind::Serial:
            link.Kind = TCliLinkOptions::TKind::Serial;
            link.SerialPath = settings.ComPort.trimmed();
            break;
        case TLink::TKind::Network:
            link.Kind = TCliLinkOptions::TKind::Tcp;
            link.Host = settings.Host.trimmed();
            link.Port = settings.Port.trimmed();
            break;
        case TLink::TKind::Modem:
            link.Kind = TCliLinkOptions::TKind::Modem;
            link.ModemDevice = settings.Modem.trimmed();
            link.Phone = settings.PhoneNo.trimmed();
            break;
    }
    return true;
}
