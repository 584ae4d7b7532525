// The product quality table, the free product's limits, the product names the wire carries, and
// the probes page's request table: what the configuration files and the page share.
#include <QtTest>

#include "unitLanguageDispatcher.h"
#include "unitProbeSequence.h"
#include "unitProductQuality.h"
#include "unitTranslationTable.h"

namespace {

// Checks the tables that the probes page and the configuration files share: which product
// qualities each firmware offers, their names in each language, the free product's density limits,
// which product names can be sent, the step order of read and write cycles, and the serial number
// limits. Codes and Walk turn table results into plain lists, so that one QCOMPARE covers a whole
// sequence. Most tests are data-driven. names switches the language for each row and then sets
// English back, so that later rows start from English.
QList<int> Codes(const QList<TProductQuality>& entries) {
    QList<int> codes;
    for (const TProductQuality& entry : entries) codes << entry.Code;
    return codes;
}

using S = TMesswertgeberStep;

// Walks the table from the start to the end of a cycle.
QList<S> Walk(TProbeCycle cycle, const TProbeSequenceContext& context) {
    // Starts from Idle, feeds each step back into the table and stops at End. The cap stops a
    // table that loops after 65 steps, so the comparison fails instead of never ending.
    QList<S> steps;
    for (S step = NextProbeStep(cycle, S::Idle, context); step != S::End;
         step = NextProbeStep(cycle, step, context)) {
        steps << step;
        if (steps.size() > 64)
            break;
    }
    return steps;
}

}  // namespace

class TstProductQuality : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English); }

    // Each firmware step adds its products, in the order of the table.
    void offeredByFirmware_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<QList<int>>("codes");
        // A firmware of 1.0 stands for no version having been read and offers only the base codes
        // 0 to 3.
        QTest::newRow("no version read") << 1.0 << QList<int>{0, 1, 2, 3};
        QTest::newRow("2.99") << 2.99 << QList<int>{0, 1, 2, 3};
        QTest::newRow("3.00") << 3.00 << QList<int>{0, 1, 2, 3, 4, 99};
        QTest::newRow("3.01") << 3.01 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 99};
        QTest::newRow("3.13") << 3.13 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 99};
        // Codes 8 to 13 arrive with 3.14, code 14 with 3.15 and code 98 with 4.23. Code 99 stays
        // last in every list.
        QTest::newRow("3.14") << 3.14 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 99};
        QTest::newRow("3.15") << 3.15 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 99};
        QTest::newRow("4.22") << 4.22 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 99};
        QTest::newRow("4.23") << 4.23 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 98, 99};
    }
    void offeredByFirmware() {
        QFETCH(double, firmware);
        QFETCH(QList<int>, codes);
        QCOMPARE(Codes(OfferedProductQualities(firmware)), codes);
        // Goes through every code up to MaxCode, including ones outside the table such as 57, and
        // checks that the single-code query agrees with the list.
        for (int code = 0; code <= ProductQuality::MaxCode; ++code)
            QCOMPARE(ProductQualityOffered(code, firmware), codes.contains(code));
    }

    void tableFitsTheList() {
        // The table must fit in the cMaxProdQual entries of the list.
        QVERIFY(ProductQualityTable().size() <= size_t(cMaxProdQual));
        // 57 is missing from the table, which is also why its row in names expects an empty text.
        QCOMPARE(FindProductQuality(57), nullptr);
        QCOMPARE(FindProductQuality(98)->Code, 98);
    }

    void names_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("English 0") << int(TamoLanguage::English) << 0 << "- not configured -";
        QTest::newRow("English 2") << int(TamoLanguage::English) << 2 << "Premium gasoline (<E10)";
        QTest::newRow("English 98") << int(TamoLanguage::English) << 98 << "Light fluid";
        QTest::newRow("English 99") << int(TamoLanguage::English) << 99 << "- freely configured -";
        QTest::newRow("German 98") << int(TamoLanguage::German) << 98 << "Leichtflüssigkeit";
        QTest::newRow("Italian 14") << int(TamoLanguage::Italian) << 14 << "GPL";
        QTest::newRow("unknown") << int(TamoLanguage::English) << 57 << "";
    }
    void names() {
        QFETCH(int, language);
        QFETCH(int, code);
        QFETCH(QString, name);
        TLanguageDispatcher::Instance().SetActiveLanguage(language);
        QCOMPARE(ProductQualityText(code), name);
        // Sets English back so the next row and the next test do not inherit this row's language.
        TLanguageDispatcher::Instance().SetActiveLanguage(TamoLanguage::English);
    }

    // Every name has a text in every language.
    void everyNameTranslated() {
        for (const TProductQuality& entry : ProductQualityTable()) {
            const TTranslationTable::TRow* row = ProductQualityTextTable().Row(
                TTranslationTable::TSection::Strings, QString::fromUtf8(entry.Key));
            QVERIFY2(row, entry.Key);
            // Each language's text for the key must be non-blank after trimming.
            for (const QString& text : *row) QVERIFY2(!text.trimmed().isEmpty(), entry.Key);
        }
    }

    void freeProductDensity_data() {
        QTest::addColumn<double>("firmware");
        QTest::addColumn<double>("density");
        QTest::addColumn<bool>("taken");
        // Densities are in kg/l, and g/l rows are divided by 1000. The range is 0.6 to 0.89 up to
        // 3.13 and reaches 1.2 from 3.14, so 0.5999 and 1.2001 always fall outside.
        QTest::newRow("0.5999 at 4.26") << 4.26 << 0.5999 << false;
        QTest::newRow("0.6 at 3.00") << 3.00 << 0.6 << true;
        QTest::newRow("0.89 at 3.13") << 3.13 << 0.89 << true;
        QTest::newRow("890 g/l at 3.13") << 3.13 << 890.0 / 1000.0 << true;
        QTest::newRow("0.8901 at 3.13") << 3.13 << 0.8901 << false;
        QTest::newRow("0.8901 at 3.14") << 3.14 << 0.8901 << true;
        QTest::newRow("1200 g/l at 3.14") << 3.14 << 1200.0 / 1000.0 << true;
        QTest::newRow("1.2001 at 4.26") << 4.26 << 1.2001 << false;
    }
    void freeProductDensity() {
        QFETCH(double, firmware);
        QFETCH(double, density);
        QFETCH(bool, taken);
        QCOMPARE(FreeProductDensityRange(firmware).Contains(density), taken);
    }

    // What the request line carries: Latin-1 without the control characters.
    void productNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("plain") << "Super 95" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("umlaut") << "Heizöl" << true;
        // Sixteen characters is the longest sendable name, and the seventeenth makes it fail.
        QTest::newRow("16 characters") << "ABCDEFGHIJKLMNOP" << true;
        QTest::newRow("17 characters") << "ABCDEFGHIJKLMNOPQ" << false;
        QTest::newRow("line feed") << "Super\n95" << false;
        QTest::newRow("carriage return") << "Super\r" << false;
        QTest::newRow("tab") << "A\tB" << false;
        QTest::newRow("DEL") << QString("A") + QChar(0x7F) << false;
        // U+0080 passes while U+007F does not, so this check rejects DEL but not this C1 code.
        QTest::newRow("byte 0x80 as read") << QString("A") + QChar(0x80) << true;
        // The euro sign and Cyrillic letters lie outside Latin-1.
        QTest::newRow("euro sign") << "5 €" << false;
        QTest::newRow("Cyrillic") << "Дизель" << false;
    }
    void productNames() {
        QFETCH(QString, name);
        QFETCH(bool, sendable);
        QCOMPARE(IsSendableProductName(name), sendable);
    }

    // The table's own walk: the steps a cycle visits for some terminals, and that no row is visited
    // twice or skipped back.
    void sequenceWalk_data() {
        QTest::addColumn<int>("cycle");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<bool>("freeProduct");
        QTest::addColumn<bool>("dataSource");
        QTest::addColumn<QList<S>>("steps");
        const int read = int(TProbeCycle::Reading);
        const int write = int(TProbeCycle::Writing);
        // Kind 0 at 3.10 reads no data source, stick type, float offset, density or mud layer.
        // Version 4.26 with a free product adds all of them, with density and expansion just after
        // the quality code.
        QTest::newRow("stick read 3.10") << read << 0 << 3.10 << false << true
                                         << QList<S>{S::ReadSerialNo, S::ReadProbeOffset, S::ReadQualityCode,
                                                     S::ReadProductName, S::ReadProductCode};
        QTest::newRow("stick read free product 4.26")
            << read << 0 << 4.26 << true << true
            << QList<S>{S::ReadDataSource,  S::ReadSerialNo,    S::ReadStickType,      S::ReadProbeOffset,
                        S::ReadFloatOffset, S::ReadQualityCode, S::ReadProductDensity, S::ReadExpansionCoeff,
                        S::ReadProductName, S::ReadProductCode, S::ReadMudSuppression};
        // The write order differs from the read order: the float offset comes before the probe
        // offset, the mud layer is only refreshed at the end, and nothing is written for the data
        // source when it is off.
        QTest::newRow("stick write free product, no data source 4.26")
            << write << 0 << 4.26 << true << false
            << QList<S>{S::WriteSerialNo,       S::WriteFloatOffset,     S::WriteProbeOffset,
                        S::WriteProductDensity, S::WriteExpansionCoeff,  S::WriteProductName,
                        S::WriteProductCode,    S::RefreshMudSuppression};
        QTest::newRow("sump write") << write << 3 << 4.26 << false << true
                                    << QList<S>{S::WriteSerialNo, S::WriteDispSumpId};
        // For kind 9, the first NextProbeStep already returns End, so no step is visited.
        QTest::newRow("unknown kind") << read << 9 << 4.26 << false << true << QList<S>{};
    }
    void sequenceWalk() {
        QFETCH(int, cycle);
        QFETCH(int, kind);
        QFETCH(double, firmware);
        QFETCH(bool, freeProduct);
        QFETCH(bool, dataSource);
        QFETCH(QList<S>, steps);
        // The field order kind, firmware, freeProduct, dataSource matches the columns of the data
        // table.
        const TProbeSequenceContext context{kind, firmware, freeProduct, dataSource};
        QCOMPARE(Walk(TProbeCycle(cycle), context), steps);
    }

    void serialNumberRequests_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("firmware");
        QTest::addColumn<bool>("sensor");
        QTest::addColumn<int>("maximum");
        // The stick uses the plain serial number up to 99999 at 4.00. From 4.01 it uses the sensor
        // serial number up to 999999999, and from 4.07 the limit narrows to 1999999. Kinds 4 and 5
        // use the sensor serial number already at 4.00.
        QTest::newRow("stick 4.00") << 0 << 4.00 << false << 99999;
        QTest::newRow("stick 4.01") << 0 << 4.01 << true << 999999999;
        QTest::newRow("stick 4.07") << 0 << 4.07 << true << 1999999;
        QTest::newRow("LOMS 4.00") << 4 << 4.00 << true << 999999999;
        QTest::newRow("LOMS tank 4.09") << 5 << 4.09 << true << 1999999;
    }
    void serialNumberRequests() {
        QFETCH(int, kind);
        QFETCH(double, firmware);
        QFETCH(bool, sensor);
        QFETCH(int, maximum);
        QCOMPARE(UsesSensorSerialNo(kind, firmware), sensor);
        QCOMPARE(MaxSerialNo(kind, firmware), maximum);
    }
};

// No widget is built here, so a test run without a GUI is enough.
QTEST_GUILESS_MAIN(TstProductQuality)
#include "tst_ProductQuality.moc"
