/*
 * Loads one lesson's words or sentences from the database into a lesson table. queryLesson fetches
 * the lesson's rows, and drawOrder picks the 1-based order in which they are copied.
 * fillLessonTable then rebuilds the table for the layout and copies each row, deciphering the
 * Russian and Chinese text columns with the layout's key. loadLesson chains the three and reports
 * either the row count or the database's error. Its shorter overload seeds a fresh generator from
 * the clock.
 */
#include "lessonloader.h"

#include "descrypt.h"
#include "runtimekeys.h"

#include <QDateTime>

// Returns the positions 1..n, either in order or shuffled; an n of zero or less gives an empty
// list.
QList<int> drawOrder(int n, bool random, QRandomGenerator &rng)
{
    QList<int> order;
    if (n <= 0)
        return order;
    QList<int> left;
    left.reserve(n);
    for (int p = 1; p <= n; ++p)
        left.append(p);
    if (!random)
        return left;
    order.reserve(n);
    while (!left.isEmpty()) {
        // Each draw covers the full range 0..n-1, and a draw past the end of what is left is
        // rejected, so every remaining position is equally likely. With n = 3 and two positions
        // left, a draw of 2 is thrown away and drawn again.
        const int r = static_cast<int>(rng.bounded(n));
        if (r < left.size())
            order.append(left.takeAt(r));
    }
    return order;
}

std::optional<ResultSet> queryLesson(SqlDatabase &db, const QString &lessonName, bool sentences)
{
    // The lesson name is bound to the dept1 parameter. Sentence lessons read TB_Sentence and word
    // lessons read TB_Word.
    const QString sql = sentences
            ? QStringLiteral("select *\nFrom TB_Sentence\nWhere Lesson=:dept1")
            : QStringLiteral("select *\nFrom TB_Word\nWhere Lesson=:dept1");
    return db.select(sql, {{QStringLiteral("dept1"), lessonName}});
}

namespace {

/// Each load draws its order from a generator of its own, seeded from the clock.
QRandomGenerator clockSeededGenerator()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Folds the 64-bit millisecond count into 32 bits by XOR-ing its high and low halves, so both
    // halves affect the seed.
    return QRandomGenerator(static_cast<quint32>(now) ^ static_cast<quint32>(now >> 32));
}

enum class CopyRule { Plain, Russian, Chinese, Flag, Empty, Skip };

struct ColumnPlan
{
    int column;
    int source; ///< field index in the rows, -1 when they lack it
    CopyRule rule;
};

QByteArray storedHex(const QVariant &v)
{
    // The stored text is hexadecimal; anything else deciphers to nothing.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toLatin1();
}

} // namespace

void fillLessonTable(LessonTable &table, LessonLayout layout, const ResultSet &rows,
                     const QList<int> &order)
{
    // Keeps the table from refreshing while it is rebuilt and filled, until the function returns.
    const LessonTable::UpdateSuspension suspension(table);
    table.recreate(layout);

    const bool sentences = LessonLayouts::isSentenceLayout(layout);
    const QByteArray key = sentences ? RuntimeKeys::sentenceTextKey() : RuntimeKeys::wordTextKey();
    const QString russian = sentences ? QStringLiteral("JuZi") : QStringLiteral("DanCi");
    const QString chinese = sentences ? QStringLiteral("JuYi") : QStringLiteral("CiYi");

    // The rule for each column is chosen once, before any row is copied, from the column's kind
    // and name. The Russian and Chinese names match without regard to case.
    QList<ColumnPlan> plan;
    const QList<LessonColumn> &columns = table.columns();
    for (int c = 0; c < columns.size(); ++c) {
        const QString &name = columns.at(c).name;
        CopyRule rule = CopyRule::Plain;
        if (columns.at(c).kind == LessonColumnKind::AutoInc)
            rule = CopyRule::Skip;
        else if (name.compare(russian, Qt::CaseInsensitive) == 0)
            rule = CopyRule::Russian;
        else if (name.compare(chinese, Qt::CaseInsensitive) == 0)
            rule = CopyRule::Chinese;
        else if (name == QLatin1String("GD_Flag"))
            rule = CopyRule::Flag;
        else if (name == QLatin1String("SoundCode"))
            rule = CopyRule::Empty;
        const int source = rows.fieldIndex(name);
        // A plain column that the rows lack is skipped. The flag is still set to "0" without a
        // source, and a Russian or Chinese column without a source stays empty because its value
        // is null.
        if (rule == CopyRule::Plain && source < 0)
            rule = CopyRule::Skip;
        plan.append({c, source, rule});
    }

    for (const int p : order) {
        // Positions outside 1..RecordCount are ignored, so a bad position adds no empty record.
        if (p < 1 || p > rows.RecordCount())
            continue;
        const QVariantList &src = rows.rows().at(p - 1);
        table.Append();
        for (const ColumnPlan &step : plan) {
            const QString &name = columns.at(step.column).name;
            const QVariant v = step.source >= 0 ? src.at(step.source) : QVariant();
            switch (step.rule) {
            case CopyRule::Plain:
                table.setFieldByName(name, v);
                break;
            case CopyRule::Russian:
                if (!v.isNull())
                    table.setFieldByName(name, DESCrypt::DecryptRussianText(storedHex(v), key));
                break;
            case CopyRule::Chinese:
                if (!v.isNull())
                    table.setFieldByName(name, DESCrypt::DecryptChineseText(storedHex(v), key));
                break;
            case CopyRule::Flag:
                table.setFieldByName(name, QStringLiteral("0"));
                break;
            case CopyRule::Empty:
            case CopyRule::Skip:
                break;
            }
        }
        table.Post();
    }
    // Leaves the table on its first record.
    table.First();
}

LessonLoadResult loadLesson(SqlDatabase &db, const QString &lessonName, LessonLayout layout,
                            LessonTable &table, bool randomOrder, QRandomGenerator &rng)
{
    const auto rows = queryLesson(db, lessonName, LessonLayouts::isSentenceLayout(layout));
    // A failed query yields a failed result with no rows and the database's last error, and the
    // table is left untouched.
    if (!rows)
        return {false, 0, db.lastError()};
    const int n = rows->RecordCount();
    fillLessonTable(table, layout, *rows, drawOrder(n, randomOrder, rng));
    return {true, n, {}};
}

LessonLoadResult loadLesson(SqlDatabase &db, const QString &lessonName, LessonLayout layout,
                            LessonTable &table, bool randomOrder)
{
    QRandomGenerator rng = clockSeededGenerator();
    return loadLesson(db, lessonName, layout, table, randomOrder, rng);
}
