#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "unitLinkFrame.h"
#include "unitSiteBook.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TConnectionFrame;
class TWindowTranslation;

// The site book of the start-up window: the stations a technician serves, each with its link, one
// click away. Picking a site shows its tab with the site's fields filled in; Connect works as usual.
// After a connect over a site's link the site remembers the unit's serial number and firmware, and a
// unit that answers with another serial number than the site's is reported once.
class TfrmSiteBook : public QWidget, public TSitePanel {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FrameSiteBook.sil");

    enum TColumn : int { ColName, ColLink, ColAddress, ColSerialNo, ColFirmware, ColNotes, ColCount };

    // The link frames of the serial, network and modem tabs; a missing one offers no sites of its kind.
    struct TFrames {
        TConnectionFrame* Serial = nullptr;
        TConnectionFrame* TcpIp = nullptr;
        TConnectionFrame* Modem = nullptr;
    };

    explicit TfrmSiteBook(const TFrames& frames, QWidget* parent = nullptr);
    ~TfrmSiteBook() override;

    QWidget* Widget() override { return this; }
    void SetShowTab(TShowTab showTab) override { m_showTab = std::move(showTab); }
    void ActiveTabChanged(int tab) override;

    TSiteBook& Book() { return *m_book; }
    // The site picked last; a connect over its link is recorded for it.
    QString PickedSite() const { return m_picked; }
    // Shows the site on its tab; false when the site is unknown or its tab has no frame.
    bool PickSite(const QString& name);
    // Reads the book afresh and shows it.
    void Refresh();

    // Asks for the name and notes of a new site (the entry arrives with the current link and, when a
    // site was picked, its name and notes); false when cancelled. Tests replace it.
    std::function<bool(TSiteEntry& entry)> RunSaveDialog;

    void SaveAsSite();
    void DeleteSite();
    void ImportSites();
    void ExportSites();

private:
    TConnectionFrame* FrameOf(TLink::TKind kind) const;
    int TabOf(TLink::TKind kind) const;
    // The link frame of a tab; none for the simulation tab.
    TConnectionFrame* FrameOfTab(int tab) const;
    void Identified(const TLinkSettings& link, const QString& serialNo, double firmware);
    void FillList();
    void UpdateButtons();
    void RetranslateComposedTexts();
    void OnCurrentItemChanged(QTreeWidgetItem* current);
    QString ProblemText(const TSiteImportProblem& problem) const;
    QString RefusalText(TSiteRefusal reason) const;
    QString Text(const QString& key) const;

    QLabel* lblSiteSearch;
    QLineEdit* edtSiteSearch;
    QTreeWidget* lstSites;
    QPushButton* btnSaveSite;
    QPushButton* btnDeleteSite;
    QPushButton* btnImportSites;
    QPushButton* btnExportSites;
    TWindowTranslation* m_translation = nullptr;

    // The frames may go before the site book when the window is destroyed.
    std::array<QPointer<TConnectionFrame>, 3> m_frames;
    std::unique_ptr<TSiteBook> m_book;
    TShowTab m_showTab;
    int m_activeTab = 0;
    QString m_picked;
};
