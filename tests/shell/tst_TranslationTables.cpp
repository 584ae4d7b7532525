#include <QDir>
#include <QtTest>

#include "unitTranslationTable.h"

namespace {

QStringList Problems(const QString& file, const TTranslationTable& table,
                     const TTranslationTable::TLoadResult& result) {
    QStringList problems;
    if (!result.Opened || result.Taken == 0)
        problems << QString("%1: no rows").arg(file);
    for (int line : result.IgnoredLines)
        problems << QString("%1: line %2 is not a valid row").arg(file).arg(line);
    for (int s = 0; s < TTranslationTable::kSectionCount; ++s) {
        const auto section = TTranslationTable::TSection(s);
        for (const QString& key : table.Keys(section)) {
            const TTranslationTable::TRow& row = *table.Row(section, key);
            for (int language = 1; language <= TamoLanguage::Count; ++language) {
                if (row[language - 1].trimmed().isEmpty()) {
                    problems << QString("%1: [%2] %3: no text in %4")
                                    .arg(file, TTranslationTable::SectionName(section), key,
                                         TamoLanguage::Name(language));
                }
            }
        }
    }
    return problems;
}

}  // namespace

// Every table compiled into the program must have a text for every key in every language, and must
// parse completely. Tables of later windows join automatically through the resource folder.
class TstTranslationTables : public QObject {
    Q_OBJECT
private slots:
    void everyCellIsFilled() {
        const QStringList files = QDir(TTranslationTable::kResourceFolder).entryList(QDir::Files, QDir::Name);
        QVERIFY(files.contains("TamoServiceProtocol.sil"));
        QVERIFY(files.contains("FormSprachauswahl.sil"));

        QStringList problems;
        for (const QString& file : files) {
            TTranslationTable table(file);
            problems << Problems(file, table, table.LoadFromResource());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // The check is only useful if its report leads straight to the cell.
    void reportNamesTableKeyAndLanguage() {
        TTranslationTable table;
        const auto result =
            table.LoadFromText("[Hints]\nbtnX~!@#$n~!@#$d~!@#$e~!@#$z~!@#$ ~!@#$i~!@#$s~!@#$r~!@#$f\nbad\n");
        QCOMPARE(Problems("FrameX.sil", table, result),
                 (QStringList{"FrameX.sil: line 3 is not a valid row",
                              "FrameX.sil: [Hints] btnX: no text in turkish"}));
    }
};

QTEST_GUILESS_MAIN(TstTranslationTables)
#include "tst_TranslationTables.moc"
