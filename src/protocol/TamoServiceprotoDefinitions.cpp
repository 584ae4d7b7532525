#include "TamoServiceprotoDefinitions.h"

#include "FormTamoServiceprotoLanguage.h"

QString ProtocolText(const QString& key) {
    return TfrmTamoServiceprotoLanguage::Instance().Text(key);
}
