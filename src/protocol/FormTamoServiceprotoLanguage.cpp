#include "FormTamoServiceprotoLanguage.h"

#include "unitLanguageDispatcher.h"

TfrmTamoServiceprotoLanguage& TfrmTamoServiceprotoLanguage::Instance() {
    // The dispatcher is created first inside the constructor, so it outlives the holder.
    static TfrmTamoServiceprotoLanguage holder;
    return holder;
}

TfrmTamoServiceprotoLanguage::TfrmTamoServiceprotoLanguage()
    : m_table(kTableFileName, QStringLiteral("TfrmTamoServiceprotoLanguage")) {
    m_table.LoadFromResource();
    TLanguageDispatcher::Instance().Link(&m_table);
}

TfrmTamoServiceprotoLanguage::~TfrmTamoServiceprotoLanguage() {
    TLanguageDispatcher::Instance().Unlink(&m_table);
}
