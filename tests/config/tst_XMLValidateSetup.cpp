// The structural check of a configuration file as one table: each document is a valid one with one
// thing changed, and the check passes it or stops with the message of the first rule it breaks.
#include <QtTest>

#include "unitXMLTools.h"
#include "unitXMLValidateSetup.h"

namespace {

// With its defaults, this gives a PROGRAM element that passes the check for firmware 4.26.
QString Program(const QString& name = "TAMO-Setup", const QString& version = "4.26.0.255") {
    return QStringLiteral("<PROGRAM><NAME>%1</NAME><VERSION>%2</VERSION></PROGRAM>").arg(name, version);
}
// The smallest control unit that passes is one with just a HOSTCODE.
const QString kUnit = "<CONTROL_UNIT><HOSTCODE>1</HOSTCODE></CONTROL_UNIT>";
// kCatalogue is a product given by a quality code, and kFree one given by density and expansion
// coefficient. A product must have one of the two: both gives "Too many tags found: DENSITY",
// neither gives "Too few tags found: DENSITY".
const QString kCatalogue = "<QUALITY_CODE>1</QUALITY_CODE><NAME>Diesel</NAME><PRODUCT_CODE>1</PRODUCT_CODE>";
const QString kFree =
    "<DENSITY>0.8350</DENSITY><THERMAL_EXP_COEFF>0.9500</THERMAL_EXP_COEFF><NAME>F</NAME>"
    "<PRODUCT_CODE>1</PRODUCT_CODE>";
// Product alarms carry units and four levels, water alarms units and two; leaving out WATERALARMS
// is refused.
const QString kAlarms =
    "<ALARMS><PRODUCTALARMS><UNITS>mm</UNITS><VERY_HIGH>0</VERY_HIGH><HIGH>0</HIGH><LOW>0</LOW>"
    "<VERY_LOW>0</VERY_LOW></PRODUCTALARMS><WATERALARMS><UNITS>mm</UNITS><VERY_HIGH>0</VERY_HIGH>"
    "<HIGH>0</HIGH></WATERALARMS></ALARMS>";

// Row i holds i*10 padded to 5 and i*100 padded to 8; for example, i = 3 gives "   30;     300".
QString Rows(int count) {
    QString rows;
    for (int i = 0; i < count; ++i) rows += QStringLiteral("<ROW>%1;%2</ROW>").arg(i * 10, 5).arg(i * 100, 8);
    return rows;
}

// Table rows go inside TANKTABLE, and product and alarms can be replaced to break a single rule.
QString Stick(const QString& table, const QString& product = kCatalogue, const QString& alarms = kAlarms) {
    return "<TAMO_STICK><PROBE_TERMINAL_NO>1</PROBE_TERMINAL_NO><PROBE><SERIALNO>0</SERIALNO><OFFSET>0</"
           "OFFSET>"
           "</PROBE><PRODUCT>" +
           product + "</PRODUCT>" + alarms + "<TANKTABLE>" + table +
           "</TANKTABLE><REF_TEMPERATURE>15.0</REF_TEMPERATURE><PERM_FILLING_RATE>95.0</PERM_FILLING_RATE>"
           "<DELIVERY_THRESHOLD>2.5</DELIVERY_THRESHOLD></TAMO_STICK>";
}

QString Document(const QString& inner) {
    // Unlike Wrap in the XMLTools test, no newline follows the closing root tag.
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"yes\"?>\n<TAMO_CONFIGURATION>" +
           inner + "</TAMO_CONFIGURATION>";
}

}  // namespace

class TstXMLValidateSetup : public QObject {
    Q_OBJECT
private slots:
    void structure_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QString>("message");  // empty: the check passes
        // Program and one control unit make the smallest document the check passes.
        const QString base = Program() + kUnit;
        const QString few = "Too few tags found: ";
        const QString many = "Too many tags found: ";
        QTest::newRow("smallest valid") << Document(base) << 4.26 << "";
        QTest::newRow("whole terminal")
            << Document(base + "<DATE_TIME><DAYLIGHT_SAVING>True</DAYLIGHT_SAVING></DATE_TIME>" +
                        Stick("<TKTAB_TYPE>1</TKTAB_TYPE>" + Rows(10)))
            << 4.26 << "";
        // Tags are counted among the direct children of one parent, so two CONTROL_UNIT elements
        // under the root break the limit of one.
        QTest::newRow("two control units") << Document(base + kUnit) << 4.26 << many + "CONTROL_UNIT";
        QTest::newRow("no host code")
            << Document(Program() + "<CONTROL_UNIT><RF_MODE>True</RF_MODE></CONTROL_UNIT>") << 4.26
            << few + "HOSTCODE";
        // A HOSTCODE nested deeper does not count toward the required one, and an extra deeper one
        // does not count as a second.
        QTest::newRow("host code only further down")
            << Document(Program() + "<CONTROL_UNIT><X><HOSTCODE>1</HOSTCODE></X></CONTROL_UNIT>") << 4.26
            << few + "HOSTCODE";
        QTest::newRow("deeper elements of the same name are not counted")
            << Document(Program() +
                        "<CONTROL_UNIT><HOSTCODE>1</HOSTCODE><X><HOSTCODE>2</HOSTCODE></X></CONTROL_UNIT>")
            << 4.26 << "";
        QTest::newRow("two wireless modes")
            << Document(Program() +
                        "<CONTROL_UNIT><HOSTCODE>1</HOSTCODE><RF_MODE>1</RF_MODE><RF_MODE>1</RF_MODE>"
                        "</CONTROL_UNIT>")
            << 4.26 << many + "RF_MODE";
        QTest::newRow("no program") << Document(kUnit) << 4.26 << few + "PROGRAM";
        QTest::newRow("date without its flag")
            << Document(base + "<DATE_TIME></DATE_TIME>") << 4.26 << few + "DAYLIGHT_SAVING";
        // Up to 16 TAMO_STICK terminals pass; the 17th is refused.
        QTest::newRow("17 terminals")
            << Document(base + Stick("").repeated(17)) << 4.26 << many + "TAMO_STICK";
        QTest::newRow("16 terminals") << Document(base + Stick("").repeated(16)) << 4.26 << "";
        QTest::newRow("empty table") << Document(base + Stick("")) << 4.26 << "";
        // Without TKTAB_TYPE 2, an empty table passes and a filled one needs 10 to 129 rows. With
        // TKTAB_TYPE 2 the limit is 2201 rows for 4.26, while 4.25 already refuses 130.
        QTest::newRow("9 rows") << Document(base + Stick(Rows(9))) << 4.26 << few + "ROW";
        QTest::newRow("129 rows") << Document(base + Stick(Rows(129))) << 4.26 << "";
        QTest::newRow("130 rows") << Document(base + Stick(Rows(130))) << 4.26 << many + "ROW";
        QTest::newRow("130 rows of a large table")
            << Document(base + Stick("<TKTAB_TYPE>2</TKTAB_TYPE>" + Rows(130))) << 4.26 << "";
        QTest::newRow("130 rows of a large table for 4.25")
            << Document(base + Stick("<TKTAB_TYPE>2</TKTAB_TYPE>" + Rows(130))) << 4.25 << many + "ROW";
        QTest::newRow("2201 rows") << Document(base + Stick("<TKTAB_TYPE>2</TKTAB_TYPE>" + Rows(2201)))
                                   << 4.26 << "";
        QTest::newRow("2202 rows") << Document(base + Stick("<TKTAB_TYPE>2</TKTAB_TYPE>" + Rows(2202)))
                                   << 4.26 << many + "ROW";
        QTest::newRow("free product") << Document(base + Stick("", kFree)) << 4.26 << "";
        QTest::newRow("quality code and density")
            << Document(base + Stick("", "<DENSITY>0.8</DENSITY>" + kCatalogue)) << 4.26 << many + "DENSITY";
        QTest::newRow("neither quality code nor density")
            << Document(base + Stick("", "<NAME>x</NAME><PRODUCT_CODE>1</PRODUCT_CODE>")) << 4.26
            << few + "DENSITY";
        QTest::newRow("product without name")
            << Document(base + Stick("", "<QUALITY_CODE>1</QUALITY_CODE><PRODUCT_CODE>1</PRODUCT_CODE>"))
            << 4.26 << few + "NAME";
        QTest::newRow("alarms without water alarms")
            << Document(base +
                        Stick("", kCatalogue,
                              "<ALARMS><PRODUCTALARMS><UNITS>mm</UNITS><VERY_HIGH>0</VERY_HIGH><HIGH>0</HIGH>"
                              "<LOW>0</LOW><VERY_LOW>0</VERY_LOW></PRODUCTALARMS></ALARMS>"))
            << 4.26 << few + "WATERALARMS";
        // For firmware 3.10 the terminal element named TANK must carry a NUMBER.
        QTest::newRow("old tank without number")
            << Document(base + QString(Stick("")).replace("TAMO_STICK", "TANK")) << 3.10 << few + "NUMBER";
        // Interstitial alarms need LOW, whereas dispenser sump alarms pass with VERY_HIGH and HIGH
        // alone.
        QTest::newRow("interstitial alarms without low")
            << Document(base +
                        "<INTERSTITIAL><PROBE_TERMINAL_NO>1</PROBE_TERMINAL_NO><SERIALNO>0</SERIALNO>"
                        "<ALARMS><HIGH>1</HIGH></ALARMS></INTERSTITIAL>")
            << 4.26 << few + "LOW";
        QTest::newRow("sump without serial number")
            << Document(base + "<TANK_SUMP><PROBE_TERMINAL_NO>1</PROBE_TERMINAL_NO></TANK_SUMP>") << 4.26
            << few + "SERIALNO";
        QTest::newRow("dispenser sump alarms")
            << Document(
                   base +
                   "<DISPENSER_SUMP><PROBE_TERMINAL_NO>1</PROBE_TERMINAL_NO><SERIALNO>0</SERIALNO>"
                   "<DISP_SUMP_ID>3</DISP_SUMP_ID><ALARMS><VERY_HIGH>1</VERY_HIGH><HIGH>1</HIGH></ALARMS>"
                   "</DISPENSER_SUMP>")
            << 4.26 << "";
        // The program is checked before anything that follows it.
        QTest::newRow("name with blanks") << Document(Program("  TAMO-Setup \n") + kUnit) << 4.26 << "";
        // The name is matched case-sensitively, though blanks around it are trimmed. This program
        // message wins over the duplicate control unit that follows it.
        QTest::newRow("name in lower case")
            << Document(Program("tamo-setup") + kUnit + kUnit) << 4.26 << ValidateSetupText::kNotOurs;
        // Versions newer than the program give kNewerVersion, and versions below 3 give
        // kInvalidVersion. So do non-numeric or negative fields and two fields, while three
        // fields, or a remark after a blank, pass.
        QTest::newRow("newer version")
            << Document(Program("TAMO-Setup", "5.0.0.1") + kUnit) << 4.26 << ValidateSetupText::kNewerVersion;
        QTest::newRow("too old a version") << Document(Program("TAMO-Setup", "2.9.0.1") + kUnit) << 4.26
                                           << ValidateSetupText::kInvalidVersion;
        QTest::newRow("version field not a number") << Document(Program("TAMO-Setup", "4.x.0.1") + kUnit)
                                                    << 4.26 << ValidateSetupText::kInvalidVersion;
        QTest::newRow("negative release") << Document(Program("TAMO-Setup", "4.9.-1") + kUnit) << 4.26
                                          << ValidateSetupText::kInvalidVersion;
        QTest::newRow("two fields") << Document(Program("TAMO-Setup", "4.9") + kUnit) << 4.26
                                    << ValidateSetupText::kInvalidVersion;
        QTest::newRow("three fields") << Document(Program("TAMO-Setup", "4.9.5") + kUnit) << 4.26 << "";
        QTest::newRow("release with a remark")
            << Document(Program("TAMO-Setup", "3.1.7 beta.x") + kUnit) << 4.26 << "";
    }
    void structure() {
        QFETCH(QString, document);
        QFETCH(double, firmware);
        QFETCH(QString, message);
        pugi::xml_document doc;
        // Each document is turned into Latin-1 bytes to match its declaration and must parse
        // cleanly, so any failure comes from ValidateSetup.
        QCOMPARE(XmlTools::ParseBytes(document.toLatin1(), doc), XmlTools::TRefusal::None);
        try {
            // ValidateSetup throws with the message of the first rule broken; returning normally
            // means the row expects an empty message.
            ValidateSetup(doc, firmware);
            QCOMPARE(QString(), message);
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), message);
        }
    }
};

// The tests run with a core application and no GUI.
QTEST_GUILESS_MAIN(TstXMLValidateSetup)
#include "tst_XMLValidateSetup.moc"
