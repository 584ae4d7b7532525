// The configuration file's bytes as written and the refusals of its reader.
#include <sys/resource.h>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "unitLanguageDispatcher.h"
#include "unitTranslationTable.h"
#include "unitXMLTools.h"

using XmlTools::TRefusal;

// Registering TRefusal as a metatype is what lets refusals_data use it as a column type and
// refusals read it back with QFETCH.
Q_DECLARE_METATYPE(TRefusal)

namespace {

// The declaration names ISO-8859-1, so in the expected bytes of documentBytes a Latin-1 letter
// such as Ä is the single byte 0xC4, not two UTF-8 bytes.
const QByteArray kDeclaration = R"(<?xml version="1.0" encoding="iso-8859-1" standalone="yes"?>)";

// The newline after the declaration and after the closing root tag match what SaveToBytes writes;
// an empty inner gives an empty root element.
QByteArray Wrap(const QByteArray& inner) {
    return kDeclaration + "\n<TAMO_CONFIGURATION>" + inner + "</TAMO_CONFIGURATION>\n";
}

}  // namespace

class TstXMLTools : public QObject {
    Q_OBJECT
private slots:
    // The messages compared in unwritableText, refusals and valueReaders are the English texts, so
    // the language is set once before any test runs.
    void initTestCase() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    // Values are written the same whatever the user's locale.
    void valuesAsWritten_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        // With 5 as the third argument, the first field is five characters wide ("  150") and the
        // second eight ("    1200"); with 4, the first field is four wide (" 150").
        QTest::newRow("row") << XmlTools::FormatRow(150, 1200, 5) << "  150;    1200";
        QTest::newRow("row below 4.07") << XmlTools::FormatRow(150, 1200, 4) << " 150;    1200";
        // Values are rounded to whole numbers before padding: 99.5 gives 100 and 1234.4 gives
        // 1234.
        QTest::newRow("row of rounded values") << XmlTools::FormatRow(99.5, 1234.4, 5) << "  100;    1234";
        // A number wider than its field is not cut: the field just grows, and no blank is left
        // before or after the semicolon.
        QTest::newRow("row too wide for its fields")
            << XmlTools::FormatRow(123456, 123456789, 5) << "123456;123456789";
        // FormatFixed pads to the asked number of decimals (0.835 with four gives "0.8350") and
        // writes a point as the separator.
        QTest::newRow("one decimal") << XmlTools::FormatFixed(15, 1) << "15.0";
        QTest::newRow("four decimals") << XmlTools::FormatFixed(0.835, 4) << "0.8350";
        QTest::newRow("negative") << XmlTools::FormatFixed(-1.24, 1) << "-1.2";
        // -0.04 rounded to one decimal is written as "0.0", with no minus sign.
        QTest::newRow("negative rounding to zero") << XmlTools::FormatFixed(-0.04, 1) << "0.0";
        QTest::newRow("version") << XmlTools::FormatFixed(4.1, 2) << "4.10";
        // FormatInteger writes no group separators.
        QTest::newRow("large integer") << XmlTools::FormatInteger(-35000000) << "-35000000";
        // Only 1 is written as "True"; 2 already gives "False".
        QTest::newRow("true") << XmlTools::FormatBoolean(1) << "True";
        QTest::newRow("other flag") << XmlTools::FormatBoolean(2) << "False";
    }
    void valuesAsWritten() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QFETCH(QString, written);
        QFETCH(QString, expected);
        QCOMPARE(written, expected);
        // Restores the C locale as the default for the tests that run after this one.
        QLocale::setDefault(QLocale::c());
    }

    // The saved bytes are compared whole: two blanks of indent per level, a newline after each
    // element, and characters escaped as entities.
    void documentBytes() {
        pugi::xml_document doc;
        XmlTools::StartDocument(doc);
        pugi::xml_node root = doc.append_child(XmlTools::kRoot);
        pugi::xml_node product = root.append_child("PRODUCT");
        XmlTools::AppendLeaf(product, "NAME", QString::fromUtf8("\xC3\x84l & <Fett>"));
        // An empty text is written as an opening and closing tag pair, not as a self-closing
        // element.
        XmlTools::AppendLeaf(product, "PRODUCT_CODE", QString());
        // FormatRow(0, 0, 5) gives "    0;       0", whose leading blanks must survive both the
        // save and the read back.
        XmlTools::AppendLeaf(root.append_child("TANKTABLE"), "ROW", XmlTools::FormatRow(0, 0, 5));
        const QByteArray bytes = XmlTools::SaveToBytes(doc);
        QCOMPARE(bytes, kDeclaration +
                            "\n<TAMO_CONFIGURATION>\n"
                            "  <PRODUCT>\n"
                            "    <NAME>\xC4l &amp; &lt;Fett&gt;</NAME>\n"
                            "    <PRODUCT_CODE></PRODUCT_CODE>\n"
                            "  </PRODUCT>\n"
                            "  <TANKTABLE>\n"
                            "    <ROW>    0;       0</ROW>\n"
                            "  </TANKTABLE>\n"
                            "</TAMO_CONFIGURATION>\n");
        // Read back, the byte 0xC4 is the letter again and the row keeps its blanks.
        pugi::xml_document back;
        // A document that SaveToBytes produced is accepted by ParseBytes without refusal.
        QCOMPARE(XmlTools::ParseBytes(bytes, back), TRefusal::None);
        QCOMPARE(XmlTools::TextOf(back.select_node("//NAME").node()),
                 QString::fromUtf8("\xC3\x84l & <Fett>"));
        // TextOf returns the row with its leading blanks, so it does not trim.
        QCOMPARE(XmlTools::TextOf(back.select_node("//ROW").node()), "    0;       0");
    }

    // What ISO-8859-1 or XML cannot carry is refused by name instead of turning into "?".
    void unwritableText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("writable");
        // Only text that stays inside Latin-1 and holds no control character is writable; a line
        // break is refused as well.
        QTest::newRow("Latin-1 letters") << QString::fromUtf8("\xC3\x84\xC3\xB6\xC3\x9F\xC3\xBF") << true;
        QTest::newRow("Cyrillic") << QString::fromUtf8("\xD0\x91") << false;
        QTest::newRow("euro sign") << QString::fromUtf8("\xE2\x82\xAC") << false;
        QTest::newRow("control character") << QStringLiteral("A\x01") << false;
        QTest::newRow("line break") << QStringLiteral("A\nB") << false;
    }
    void unwritableText() {
        QFETCH(QString, text);
        QFETCH(bool, writable);
        pugi::xml_document doc;
        XmlTools::StartDocument(doc);
        // AppendLeaf takes any text; the refusal comes only when the document is saved, so the try
        // covers SaveToBytes alone.
        XmlTools::AppendLeaf(doc.append_child(XmlTools::kRoot).append_child("PRODUCT"), "NAME", text);
        try {
            XmlTools::SaveToBytes(doc);
            QVERIFY(writable);
        } catch (const ENotWritable& e) {
            QVERIFY(!writable);
            // The message names the refused element by its path below the root, parent first,
            // "PRODUCT/NAME".
            QCOMPARE(e.Message(),
                     "The text of PRODUCT/NAME holds a character that the configuration file cannot carry.");
        }
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TRefusal>("refusal");
        QTest::newRow("plain") << Wrap("<PROGRAM><NAME>TAMO-Setup</NAME></PROGRAM>") << TRefusal::None;
        // The declaration need not name an encoding, and CR LF line ends and tabs between elements
        // are accepted.
        QTest::newRow("any whitespace, CR LF") << QByteArray(
                                                      "<?xml version=\"1.0\"?>\r\n<TAMO_CONFIGURATION>\r\n\t"
                                                      "<PROGRAM/>\r\n</TAMO_CONFIGURATION>")
                                               << TRefusal::None;
        QTest::newRow("predefined and character references")
            << Wrap("<NAME>&amp;&#196;&#xC4;</NAME>") << TRefusal::None;
        QTest::newRow("not closed") << Wrap("<PROGRAM>") << TRefusal::NotWellFormed;
        QTest::newRow("crossed tags") << Wrap("<A><B></A></B>") << TRefusal::NotWellFormed;
        // Empty input counts as not well-formed, not as a wrong root.
        QTest::newRow("empty") << QByteArray() << TRefusal::NotWellFormed;
        // An entity reference that nothing declares makes the document not well-formed.
        QTest::newRow("undeclared entity") << Wrap("<NAME>&bomb;</NAME>") << TRefusal::NotWellFormed;
        QTest::newRow("wrong root") << kDeclaration + "<CONFIGURATION></CONFIGURATION>"
                                    << TRefusal::WrongRoot;
        // A second top-level element after a correct root is refused as a wrong root.
        QTest::newRow("second root of another name") << Wrap("") + "<OTHER/>" << TRefusal::WrongRoot;
        // Any document type declaration is refused with its own refusal, here one whose internal
        // subset declares an entity.
        QTest::newRow("document type")
            << kDeclaration + "<!DOCTYPE TAMO_CONFIGURATION [<!ENTITY a \"aaaa\">]><TAMO_CONFIGURATION/>"
            << TRefusal::DocumentType;
        // A ROW is accepted only as a direct child of TANKTABLE; inside another element, inside
        // another ROW, or directly under the root, it gives MisplacedRow.
        QTest::newRow("row outside a table")
            << Wrap("<TAMO_STICK><ROW>1;2</ROW></TAMO_STICK>") << TRefusal::MisplacedRow;
        QTest::newRow("row in a row")
            << Wrap("<TANKTABLE><ROW><ROW>1;2</ROW></ROW></TANKTABLE>") << TRefusal::MisplacedRow;
        QTest::newRow("row directly in the root") << Wrap("<ROW>1;2</ROW>") << TRefusal::MisplacedRow;
        // Blanks around the numbers of a row do not lead to a refusal here.
        QTest::newRow("rows in a table") << Wrap(
                                                "<TAMO_STICK><TANKTABLE><ROW>1;2</ROW><ROW> 3 ; 4 </ROW>"
                                                "</TANKTABLE></TAMO_STICK>")
                                         << TRefusal::None;
        // kMaxFileBytes blanks plus the wrapper make the input larger than the limit; since the
        // content is only whitespace, its size is the sole reason for the refusal.
        QTest::newRow("over 32 MiB") << Wrap(QByteArray(XmlTools::kMaxFileBytes, ' ')) << TRefusal::TooLarge;
    }
    void refusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(TRefusal, refusal);
        pugi::xml_document doc;
        QCOMPARE(XmlTools::ParseBytes(bytes, doc), refusal);
        // On any refusal the document is left without a root element; on success it has one.
        QCOMPARE(bool(doc.document_element()), refusal == TRefusal::None);
        if (refusal != TRefusal::None)
            QCOMPARE(ENotAConfigFile(refusal).Message(), "This is not a TAMO-Setup configuration file");
    }

    // The declared ISO-8859-1 is honoured: the byte 0xC4 is read as "Ä".
    void latin1Read() {
        pugi::xml_document doc;
        QCOMPARE(XmlTools::ParseBytes(Wrap("<NAME>\xC4</NAME>"), doc), TRefusal::None);
        QCOMPARE(XmlTools::ValueOf(doc.select_node("//NAME").node()), QString(QChar(0xC4)));
    }

    void loadFile() {
        QTemporaryDir dir;
        pugi::xml_document doc;
        // A file that does not exist is refused as Unreadable.
        QCOMPARE(XmlTools::LoadFile(dir.filePath("none.xtm"), doc), TRefusal::Unreadable);
        // A file over the limit is refused by its size, before any of it is read.
        QFile huge(dir.filePath("huge.xtm"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Resizing makes the file one byte over kMaxFileBytes without writing its contents.
        QVERIFY(huge.resize(XmlTools::kMaxFileBytes + 1));
        huge.close();
        QCOMPARE(XmlTools::LoadFile(huge.fileName(), doc), TRefusal::TooLarge);
        QFile good(dir.filePath("good.xtm"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(Wrap("<PROGRAM/>"));
        good.close();
        QCOMPARE(XmlTools::LoadFile(good.fileName(), doc), TRefusal::None);
        // After LoadFile, the root and its children can be reached from the document.
        QVERIFY(doc.child(XmlTools::kRoot).child("PROGRAM"));
    }

    void valueReaders_data() {
        // The reader column picks the function called and indexes the messages array in
        // valueReaders.
        QTest::addColumn<int>("reader");  // 0 boolean, 1 alarm units, 2 volume units
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");  // -1: refused
        // ReadBoolean ignores surrounding whitespace and case: " true\n" gives 1 and "FALSE" gives
        // 0, while the digit 1 is refused.
        QTest::newRow("true") << 0 << " true\n" << 1;
        QTest::newRow("FALSE") << 0 << "FALSE" << 0;
        QTest::newRow("1 is no boolean") << 0 << "1" << -1;
        // ReadAlarmUnits gives mm as 0 and Liter as 1, in any case; ReadVolumeUnits gives Liter as
        // 0 and CubicMeter as 1. Each reader refuses the other's second unit.
        QTest::newRow("mm") << 1 << "mm" << 0;
        QTest::newRow("LITER") << 1 << "LITER" << 1;
        QTest::newRow("cubic metres are no alarm unit") << 1 << "CubicMeter" << -1;
        QTest::newRow("liter") << 2 << "liter" << 0;
        QTest::newRow("CUBICMETER") << 2 << "CUBICMETER" << 1;
        QTest::newRow("mm is no volume unit") << 2 << "mm" << -1;
    }
    void valueReaders() {
        QFETCH(int, reader);
        QFETCH(QString, text);
        QFETCH(int, value);
        const QString messages[] = {"Invalid content in a boolean data element (true/false)",
                                    "Invalid data element for unit values (mm/Liter)",
                                    "Invalid data element for unit values (Liter/CubicMeter)"};
        try {
            // The boolean is converted to int, so all three readers compare against the same value
            // column.
            const int read = reader == 0   ? int(XmlTools::ReadBoolean(text))
                             : reader == 1 ? XmlTools::ReadAlarmUnits(text)
                                           : XmlTools::ReadVolumeUnits(text);
            QCOMPARE(read, value);
        } catch (const Exception& e) {
            QCOMPARE(value, -1);
            QCOMPARE(e.Message(), messages[reader]);
        }
    }

    void pressureUnits() {
        // The factors are 1000 for mbar and 1 for ubar, with blanks trimmed. The names are matched
        // case-sensitively, so "MBAR" gives nullopt, as does the unknown "bar".
        QCOMPARE(XmlTools::PressureUnitFactor("mbar"), std::optional<int>(1000));
        QCOMPARE(XmlTools::PressureUnitFactor(" ubar "), std::optional<int>(1));
        QCOMPARE(XmlTools::PressureUnitFactor("MBAR"), std::nullopt);
        QCOMPARE(XmlTools::PressureUnitFactor("bar"), std::nullopt);
    }

    // Whole or nothing: a write that fails half-way (here the file size limit of the process) is
    // reported, and the file that stood there keeps its bytes.
    void wholeFileOrNothing() {
        QTemporaryDir dir;
        const QString name = dir.filePath("unit.xtm");
        // WriteFileWhole returns an empty string on success and a reason text on failure.
        QCOMPARE(XmlTools::WriteFileWhole(name, "old"), QString());
        // 256 KiB is far over the 4096-byte limit set below, so the write fails part-way.
        const QByteArray big(256 * 1024, 'x');

        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the
        // signal ignored, the write fails with an error instead.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, so it can be raised back to the saved value.
        small.rlim_cur = 4096;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        const QString why = XmlTools::WriteFileWhole(name, big);
        // The limit and the signal handler are restored right after the write, before any check
        // below can leave the test.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!why.isEmpty());
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
        // Only unit.xtm remains in the directory, so no temporary or partial file is left beside
        // it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"unit.xtm"});
        // A target in a directory that does not exist is reported as a reason text, not thrown.
        QCOMPARE(XmlTools::WriteFileWhole(dir.filePath("missing/unit.xtm"), "new").isEmpty(), false);
    }
};

// The tests run with a core application and no GUI.
QTEST_GUILESS_MAIN(TstXMLTools)
#include "tst_XMLTools.moc"
