// The legacy import: which line fills which element, what it refuses, and what the structural check
// then makes of the document.
#include <QTemporaryDir>
#include <QtTest>

#include "FileVersion.h"
#include "unitImportTmcFile.h"
#include "unitXMLTools.h"
#include "unitXMLValidateSetup.h"

namespace {

// Point counts of 0 for every tank, the smallest file the import takes; `lines` come first, so they
// win over these for the same name.
QByteArray Legacy(const QByteArray& lines) {
    QByteArray text = lines;
    // arg(tank, 2) pads with a leading blank, so tank 1 gives "RT 1P=0" and tank 16 gives
    // "RT16P=0". This is the same two-character tank field the test lines use.
    for (int tank = 1; tank <= 16; ++tank) text += QStringLiteral("RT%1P=0\r\n").arg(tank, 2).toLatin1();
    return text;
}

QString At(const pugi::xml_document& doc, const char* path) {
    const pugi::xml_node node = doc.select_node(path).node();
    return node ? XmlTools::TextOf(node) : QStringLiteral("<none>");
}

// Joins the child element names in document order, so a comparison with this string checks both
// which children exist and their order.
QString Names(pugi::xml_node node) {
    QStringList names;
    for (pugi::xml_node child : node.children()) names << QString::fromUtf8(child.name());
    return names.join(' ');
}

}  // namespace

class TstImportTmcFile : public QObject {
    Q_OBJECT
private slots:
    void valuesByName() {
        // The text covers several cases: a lower-case duplicate placed before the upper-case one,
        // a value that itself contains '=' (only the first '=' splits), a Latin-1 byte \xC4 that
        // must come back as U+00C4, a value " 1 5.0" that becomes "15.0", a line without '=', and
        // a last line ending in a bare LF.
        const QByteArray lines =
            "RH=12\r\n"
            "rt 1f=4711\r\n"
            "RT 1O=120\r\n"
            "RT 1Q=3\r\n"
            "RT 1B=Di=sel \xC4\r\n"
            "RT 1C=7\r\n"
            "RT 1K= 1 5.0\r\n"
            "RT 1G=95.0\r\n"
            "RT 1P=10\r\n"
            "no equals sign here\r\n"
            "RT 1F=9999\r\n"
            "RT16F=1616\n";
        QByteArray rows;
        // The widths 3, 6 and 9 right-align the numbers with blanks. Point 1 gives "RT 1L  1=
        // 10" and "RT 1V  1=      100", which must come back as the row "10;100".
        for (int point = 1; point <= 10; ++point)
            rows += QStringLiteral("RT 1L%1=%2\r\nRT 1V%1=%3\r\n")
                        .arg(point, 3)
                        .arg(point * 10, 6)
                        .arg(point * 100, 9)
                        .toLatin1();
        pugi::xml_document doc;
        // Legacy appends "RT 1P=0" after these lines, but the earlier "RT 1P=10" wins, so tank 1
        // gets ten rows.
        ImportTmcBytes(Legacy(lines + rows), doc);

        // The version is the running program's own, not anything read from the legacy text.
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/PROGRAM/VERSION"), GetFileVersionText(QString(), true));
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/CONTROL_UNIT/HOSTCODE"), "12");
        // No line supplies this value, so "False" is the default the import fills in.
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/DATE_TIME/DAYLIGHT_SAVING"), "False");
        const char* tank1 = "/TAMO_CONFIGURATION/TANK[NUMBER=1]";
        QCOMPARE(Names(doc.select_node(tank1).node()),
                 "NUMBER PROBE PRODUCT ALARMS TANKTABLE REF_TEMPERATURE PERM_FILLING_RATE");
        // The first line of a name counts, whatever its letter case.
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=1]/PROBE/SERIALNO"), "4711");
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=1]/PROBE/OFFSET"), "120");
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=1]/PRODUCT/QUALITY_CODE"), "3");
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=1]/PRODUCT/NAME"),
                 QString("Di=sel ") + QChar(0xC4));
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=1]/PRODUCT/PRODUCT_CODE"), "7");
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=1]/REF_TEMPERATURE"), "15.0");
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=1]/PERM_FILLING_RATE"), "95.0");
        // Alarm units and levels also have no source line here, so these are defaults as well.
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=1]/ALARMS/PRODUCTALARMS/UNITS"), "mm");
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=1]/ALARMS/WATERALARMS/HIGH"), "0");
        // Blanks inside the right-aligned numbers are gone from the rows.
        const pugi::xpath_node_set table =
            doc.select_nodes("/TAMO_CONFIGURATION/TANK[NUMBER=1]/TANKTABLE/ROW");
        QCOMPARE(table.size(), size_t(10));
        QCOMPARE(XmlTools::TextOf(table.first().node()), "10;100");
        QCOMPARE(XmlTools::TextOf(table[9].node()), "100;1000");
        // A tank without a serial number line has 0; the last tank is found by its two digits.
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=5]/PROBE/SERIALNO"), "0");
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=16]/PROBE/SERIALNO"), "1616");
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/TANK[NUMBER=5]/PRODUCT/NAME"), "");
        // There is one TANK for each of the 16 point-count lines Legacy adds.
        QCOMPARE(doc.select_nodes("/TAMO_CONFIGURATION/TANK").size(), size_t(16));
        // None of these element names may appear anywhere in a document the import produces.
        QCOMPARE(doc.select_nodes("//TKTAB_TYPE | //VOL_UNITS | //DELIVERY_THRESHOLD | //DATA_SOURCE").size(),
                 size_t(0));
        // The imported document must pass both the shape check and the setup validation;
        // ValidateSetup throws on refusal, which would fail the test.
        QCOMPARE(XmlTools::CheckShape(doc), XmlTools::TRefusal::None);
        ValidateSetup(doc, 4.26);
    }

    // The point count decides the rows, and the structural check judges them.
    void pointCounts_data() {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<int>("rows");       // -1: the import refuses the file
        QTest::addColumn<QString>("check");  // message of the structural check, empty when it passes
        // The check passes 0 and 10 rows but refuses 9, and it also refuses kTmcMaxRows, the cap a
        // huge count is cut down to. Surrounding blanks (" 10 ") are trimmed, a negative count
        // gives no rows, and "1O" with a letter O or an empty value refuses the whole file.
        QTest::newRow("none") << QByteArray("0") << 0 << "";
        QTest::newRow("nine") << QByteArray("9") << 9 << "Too few tags found: ROW";
        QTest::newRow("ten") << QByteArray(" 10 ") << 10 << "";
        QTest::newRow("129") << QByteArray("129") << 129 << "";
        QTest::newRow("huge") << QByteArray("2000000000") << kTmcMaxRows << "Too many tags found: ROW";
        QTest::newRow("negative") << QByteArray("-5") << 0 << "";
        QTest::newRow("not a number") << QByteArray("1O") << -1 << "";
        QTest::newRow("empty") << QByteArray("") << -1 << "";
    }
    void pointCounts() {
        QFETCH(QByteArray, count);
        QFETCH(int, rows);
        QFETCH(QString, check);
        pugi::xml_document doc;
        try {
            // The tank 7 line comes first, so it overrides the zero count Legacy adds for tank 7.
            ImportTmcBytes(Legacy("RH=1\nRT 7P=" + count + "\n"), doc);
            QVERIFY(rows >= 0);
        } catch (const ENotAConfigFile& e) {
            QCOMPARE(rows, -1);
            QCOMPARE(e.Reason(), XmlTools::TRefusal::PointCount);
            // A refused import leaves the document with no root element.
            QVERIFY(!doc.document_element());
            return;
        }
        QCOMPARE(int(doc.select_nodes("/TAMO_CONFIGURATION/TANK[NUMBER=7]/TANKTABLE/ROW").size()), rows);
        // Every other tank has a count of 0, so all rows in the document must belong to tank 7.
        QCOMPARE(int(doc.select_nodes("//ROW").size()), rows);
        try {
            ValidateSetup(doc, 4.26);
            // Reached only if ValidateSetup does not throw, which must match an empty expected
            // message.
            QCOMPARE(QString(), check);
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), check);
        }
    }

    void missingCountOrFile() {
        pugi::xml_document doc;
        QByteArray without = Legacy("");
        // Tank 9 is padded to " 9", so removing this exact line drops the only count for tank 9.
        without.replace("RT 9P=0\r\n", "");
        QVERIFY_THROWS_EXCEPTION(ENotAConfigFile, ImportTmcBytes(without, doc));
        QTemporaryDir dir;
        try {
            // A file that does not exist is refused with the Unreadable reason rather than a
            // generic error.
            ImportTmcFile(dir.filePath("missing.tmc"), doc);
            QFAIL("a missing file was imported");
        } catch (const ENotAConfigFile& e) {
            QCOMPARE(e.Reason(), XmlTools::TRefusal::Unreadable);
        }
        QFile file(dir.filePath("unit.tmc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Legacy("RH=5\n"));
        file.close();
        // The same document already went through two refused imports; a successful file import
        // still fills it completely.
        ImportTmcFile(file.fileName(), doc);
        QCOMPARE(At(doc, "/TAMO_CONFIGURATION/CONTROL_UNIT/HOSTCODE"), "5");
    }
};

QTEST_GUILESS_MAIN(TstImportTmcFile)
#include "tst_ImportTmcFile.moc"
