#pragma once

#include <QString>

#include "unitTranslationTable.h"

// The holder of the protocol's texts in all interface languages: result-code texts ("Error1" ...),
// the version notice ("Versionshinweis"), and the source-type and trigger texts of the input and
// output boxes ("SRC_TYPE_n", "INP_TRG_t_b", "OUTP_TRG_t_b"). It is never shown; it only carries the
// table, linked to the program's language dispatcher, so the protocol layer needs no widgets.
class TfrmTamoServiceprotoLanguage {
public:
    // The table's file name, both as compiled in and as edited in translation-editing mode.
    static inline const QString kTableFileName = QStringLiteral("TamoServiceProtocol.sil");

    // Created on first use and kept for the rest of the run.
    static TfrmTamoServiceprotoLanguage& Instance();

    TfrmTamoServiceprotoLanguage();
    ~TfrmTamoServiceprotoLanguage();
    TfrmTamoServiceprotoLanguage(const TfrmTamoServiceprotoLanguage&) = delete;
    TfrmTamoServiceprotoLanguage& operator=(const TfrmTamoServiceprotoLanguage&) = delete;

    TTranslationTable& Table() { return m_table; }
    QString Text(const QString& key) const { return m_table.Text(key); }

private:
    TTranslationTable m_table;
};
