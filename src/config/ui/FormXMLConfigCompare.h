#pragma once

#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <pugixml.hpp>

#include "unitXMLConfigCompare.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TTamoServiceProtokoll;
class TWindowTranslation;

// What the comparison window is given: the file (its name and its checked document), the unit's
// configuration as the save reads it, the unit to load into, and the host's rule for loading.
struct TCompareRequest {
    QString FileName;
    const pugi::xml_document* FileDoc = nullptr;
    const pugi::xml_document* UnitDoc = nullptr;
    TTamoServiceProtokoll* Protocol = nullptr;
    double Firmware = 0.0;
    // Asked before anything is loaded; false when the host refuses (it has said why). None: allowed.
    std::function<bool()> MayLoad;
};

// Shows a control unit's configuration beside a configuration file, section by section, with the values
// that differ. The sections of the file that the unit's firmware knows can be ticked and loaded on
// their own; the comparison can be saved as a text report.
class TfrmXMLConfigCompare : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTableFileName = QStringLiteral("FormXMLConfigCompare.sil");
    enum TColumn { ColSetting, ColUnit, ColFile, ColCount };
    static constexpr int kKeyRole = Qt::UserRole;

    explicit TfrmXMLConfigCompare(QWidget* parent = nullptr);
    ~TfrmXMLConfigCompare() override;

    // Compares the documents of `request` (the file's is copied) and shows the result.
    void Prepare(const TCompareRequest& request);
    const TConfigComparison& Comparison() const { return m_comparison; }
    // The ticked sections, in the order of the comparison.
    QStringList TickedKeys() const;
    void SetTicked(const QString& key, bool ticked);
    // The section's line in the tree; null when there is no such section.
    QTreeWidgetItem* SectionItem(const QString& key) const;
    // Ticked sections were loaded (the load ran, however it ended); the window has closed.
    bool Loaded() const { return m_loaded; }

    // The buttons.
    void LoadTickedClicked();
    void SaveReportClicked();

    // Loads the chosen sections of the file; tests put their own in. Returns whether the load ran to its end.
    using TLoadOpener = std::function<bool(pugi::xml_document&& doc, const QString& fileName,
                                           TTamoServiceProtokoll* protocol, double firmware, QWidget* owner)>;
    TLoadOpener OpenLoadDialog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QString Text(const char* key) const;
    void RetranslateComposedTexts();
    void FillTree();
    void AddSection(const TConfigSection& section);
    void ShowOnlyDiffering();
    void ItemChanged(QTreeWidgetItem* item, int column);
    void UpdateButtons();

    QLabel* lblUnit = nullptr;
    QLabel* lblFile = nullptr;
    QLabel* lblSummary = nullptr;
    QCheckBox* chkOnlyDiffering = nullptr;
    QTreeWidget* tvSections = nullptr;
    QPushButton* btnLoadTicked = nullptr;
    QPushButton* btnSaveReport = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnI18N = nullptr;
    TWindowTranslation* m_translation = nullptr;

    TConfigComparison m_comparison;
    pugi::xml_document m_fileDoc;
    QString m_fileName;
    TTamoServiceProtokoll* m_protocol = nullptr;
    double m_firmware = 0.0;
    std::function<bool()> m_mayLoad;
    // Kept by key, so that a language change (which builds the tree again) keeps them.
    QSet<QString> m_ticked;
    QSet<QString> m_expanded;
    bool m_filling = false;
    bool m_loaded = false;
};

// Shows the comparison of `request` in a modal window. True when ticked sections were loaded into the
// unit (the window then closed); the host reads the unit again as after a load.
bool RunCompareWindow(const TCompareRequest& request, QWidget* owner = nullptr);
