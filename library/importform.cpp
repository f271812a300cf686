/*
 * Builds and runs a modal form that imports words or sentences from a spreadsheet into a unit or
 * into one group. sBitBtn1Click picks a file, and loadSheet reads one sheet with SpreadsheetReader
 * into m_sheet, which SheetPreviewModel shows by pointer, and lists its columns as fields A1 … An
 * in the choosers. sBitBtn2Click checks the form, fills ImportOptions from the chooser indexes and
 * runs UserLibrary::importSheet with a progress callback that pumps events. m_importing blocks
 * closing and restarting during that call, and m_loading keeps refills of the sheet list from
 * triggering sComboBox1Change.
 */
#include "importform.h"

#include "appcontext.h"
#include "balloontip.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>

/// The cells of the sheet being previewed, as the import will read them, in fields A1 … An.
class SheetPreviewModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Keeps a pointer, not a copy, so the sheet must stay alive while the model points at it.
    // Calling this again with the same pointer still resets the model, so views re-read the counts
    // after the sheet's contents changed.
    void setSheet(const SheetData *sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        endResetModel();
    }
    // A flat table: any valid parent has no children, and no sheet gives an empty model.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : m_sheet->rowCount;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : m_sheet->columnCount;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_sheet || !index.isValid() || role != Qt::DisplayRole)
            return {};
        // SheetData::text takes the column first, then the row.
        return m_sheet->text(index.column(), index.row());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Column section 0 is titled "A1", matching the chooser entries; rows are numbered from 1.
        return orientation == Qt::Horizontal ? QVariant(QStringLiteral("A%1").arg(section + 1))
                                             : QVariant(section + 1);
    }

private:
    const SheetData *m_sheet = nullptr;
};

namespace {

// Sets the object name and returns the same widget, so creating, naming and storing it fit in one
// expression.
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// The window flags leave only a title bar, system menu and close button. An empty group makes
// intoUnit() true, which picks the title and adds the unit row with its spin box.
ImportForm::ImportForm(AppContext &ctx, CourseKind kind, const QString &unit, const QString &group,
    const QString &objectName, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
    , m_kind(kind)
    , m_unit(unit)
    , m_group(group)
{
    setObjectName(objectName);
    const bool words = kind == CourseKind::Word;
    if (intoUnit())
        setWindowTitle(
            words ? QStringLiteral("单词批量导入(单元)") : QStringLiteral("句子批量导入(单元)"));
    else
        setWindowTitle(
            words ? QStringLiteral("单词批量导入(组)") : QStringLiteral("句子批量导入(组)"));
    setModal(true);
    buildUi();
    setFixedSize(677, 532);
    m_balloon = new BalloonTip(this);
}

ImportForm::~ImportForm() = default;

void ImportForm::buildUi()
{
    const bool words = m_kind == CourseKind::Word;
    auto *outer = new QVBoxLayout(this);

    auto *top = named(new QWidget(this), "sPanel2");
    top->setFixedHeight(196);
    auto *g = new QGridLayout(top);
    g->setContentsMargins(4, 4, 4, 4);
    g->addWidget(
        new QLabel(words ? QStringLiteral("词库文件:") : QStringLiteral("句库文件:"), top), 0, 0);
    sEdit1 = named(new QLineEdit(top), "sEdit1");
    // The path comes from the file dialog, so that the preview always shows the file named here.
    sEdit1->setReadOnly(true);
    g->addWidget(sEdit1, 0, 1, 1, 4);
    sBitBtn1 = named(new QPushButton(QStringLiteral("选择..."), top), "sBitBtn1");
    g->addWidget(sBitBtn1, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("工作表:"), top), 1, 0);
    sComboBox1 = named(new QComboBox(top), "sComboBox1");
    g->addWidget(sComboBox1, 1, 1, 1, 2);
    // Created before the unit branch but placed after it, in grid row 1 beside the sheet list.
    sCheckBox1 = named(new QCheckBox(QStringLiteral("去掉首行"), top), "sCheckBox1");
    if (intoUnit()) {
        g->addWidget(new QLabel(QStringLiteral("单元名称:"), top), 2, 0);
        sLabel4 = named(new QLabel(m_unit, top), "sLabel4");
        sLabel4->setTextFormat(Qt::PlainText);
        g->addWidget(sLabel4, 2, 1, 1, 2);
        g->addWidget(
            new QLabel(words ? QStringLiteral("每组词数:") : QStringLiteral("每组数量:"), top), 2,
            3);
        sDecimalSpinEdit1 = named(new QSpinBox(top), "sDecimalSpinEdit1");
        // The count per group cannot go below 15.
        sDecimalSpinEdit1->setRange(15, INT_MAX);
        sDecimalSpinEdit1->setSingleStep(1);
        sDecimalSpinEdit1->setValue(15);
        g->addWidget(sDecimalSpinEdit1, 2, 4);
    }
    g->addWidget(sCheckBox1, 1, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("说明:点击下拉框，选择与下面列表中相对应的列名"), top),
        3, 0, 1, 6);
    auto *choosers = new QHBoxLayout;
    auto chooser = [&](const QString &caption, const char *name) {
        choosers->addWidget(new QLabel(caption, top));
        auto *box = named(new QComboBox(top), name);
        box->setMinimumWidth(110);
        choosers->addWidget(box);
        return box;
    };
    // Word forms get three choosers (word, part of speech, meaning); sentence forms get two, with
    // the meaning in sComboBox3 and sComboBox4 left null.
    if (words) {
        sComboBox2 = chooser(QStringLiteral("单词:"), "sComboBox2");
        sComboBox3 = chooser(QStringLiteral("词性:"), "sComboBox3");
        sComboBox4 = chooser(QStringLiteral("词意:"), "sComboBox4");
    } else {
        sComboBox2 = chooser(QStringLiteral("句子:"), "sComboBox2");
        sComboBox3 = chooser(QStringLiteral("句意:"), "sComboBox3");
    }
    choosers->addStretch();
    g->addLayout(choosers, 4, 0, 1, 6);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    outer->addWidget(top);

    auto *middle = named(new QWidget(this), "sPanel3");
    middle->setFixedHeight(288);
    auto *mv = new QVBoxLayout(middle);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->setSpacing(0);
    sDBGrid1 = named(new QTableView(middle), "sDBGrid1");
    // Owned by the form; it reads m_sheet through the pointer set in clearPreview and loadSheet.
    m_preview = new SheetPreviewModel(this);
    sDBGrid1->setModel(m_preview);
    sDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sDBGrid1->setWordWrap(false);
    QFont cells = sDBGrid1->font();
    cells.setFamilies({ QStringLiteral("Tahoma") });
    sDBGrid1->setFont(cells);
    QFont titles = sDBGrid1->horizontalHeader()->font();
    titles.setFamilies({ QStringLiteral("宋体") });
    sDBGrid1->horizontalHeader()->setFont(titles);
    mv->addWidget(sDBGrid1, 1);
    m_footer = named(new QLabel(middle), "sDBGrid1Footer");
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setFont(titles);
    m_footer->setFrameShape(QFrame::StyledPanel);
    // Same width as each preview column set in loadSheet.
    m_footer->setFixedWidth(words ? 206 : 310);
    m_footer->setMinimumHeight(22);
    mv->addWidget(m_footer, 0, Qt::AlignLeft);
    outer->addWidget(middle);

    sPanel6 = named(new QWidget(this), "sPanel6");
    auto *pv = new QHBoxLayout(sPanel6);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(new QLabel(
        words ? QStringLiteral("单词数据导入中...") : QStringLiteral("句子数据导入中..."),
        sPanel6));
    sProgressBar1 = named(new QProgressBar(sPanel6), "sProgressBar1");
    pv->addWidget(sProgressBar1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(sPanel6, 1);
    sBitBtn2 = named(new QPushButton(QStringLiteral("导 入"), this), "sBitBtn2");
    sBitBtn3 = named(new QPushButton(QStringLiteral("取 消"), this), "sBitBtn3");
    // Neither button becomes the default, so Enter triggers neither.
    sBitBtn2->setAutoDefault(false);
    sBitBtn3->setAutoDefault(false);
    bottom->addWidget(sBitBtn2);
    bottom->addWidget(sBitBtn3);
    outer->addLayout(bottom);

    connect(sBitBtn1, &QPushButton::clicked, this, &ImportForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &ImportForm::sBitBtn2Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &ImportForm::reject);
    // Refills of the list in clearPreview and loadSheet happen with m_loading set and are ignored
    // here; only the user's choice reloads.
    connect(sComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            sComboBox1Change();
    });
}

QComboBox *ImportForm::meaningChooser() const
{
    // The meaning chooser is the third box in word forms and the second in sentence forms.
    return sComboBox4 ? sComboBox4 : sComboBox3;
}

void ImportForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows from show() or exec() reset the form; a window-system show, such as restoring
    // from minimized, keeps its state.
    if (!event->spontaneous())
        FormShow();
}

void ImportForm::FormShow()
{
    sEdit1->clear();
    clearPreview();
    sPanel6->hide();
    sProgressBar1->setValue(0);
    sCheckBox1->setChecked(false);
    // Cleared too, so no summary is reported until the next import finishes.
    m_summary.reset();
}

void ImportForm::clearPreview()
{
    // Clearing the list changes its current index; the flag keeps that from reloading the sheet.
    m_loading = true;
    sComboBox1->clear();
    m_loading = false;
    m_sheet = {};
    m_preview->setSheet(&m_sheet);
    m_footer->clear();
    // Each chooser keeps an empty entry at index 0, meaning no field chosen.
    for (QComboBox *c : { sComboBox2, sComboBox3, sComboBox4 }) {
        if (!c)
            continue;
        c->clear();
        c->addItem(QString());
        c->setCurrentIndex(0);
    }
}

void ImportForm::sBitBtn1Click()
{
    QString filter = QStringLiteral("Excel 工作簿 (*.xls *.xlsx *.xlsm *.xltx *.xltm);;")
        + SpreadsheetReader::fileFilter();
    const QString file
        = m_ctx.dialogs().openFileName(this, QStringLiteral("打开"), QString(), filter);
    // A cancelled file dialog gives an empty name and leaves the form as it was.
    if (file.isEmpty())
        return;
    sEdit1->setText(file);
    // A newly chosen file always opens on its first sheet.
    loadSheet(file, 0);
}

void ImportForm::sComboBox1Change()
{
    const QString file = sEdit1->text().trimmed();
    // Reads the file again from disk for the newly chosen sheet.
    if (!file.isEmpty())
        loadSheet(file, sComboBox1->currentIndex());
}

void ImportForm::loadSheet(const QString &f, int s)
{
    // Each load starts from an empty form; if readSheet fails, only the sheet list stays filled.
    clearPreview();
    SpreadsheetReader reader;
    if (!reader.open(f)) {
        m_ctx.dialogs().message(
            this, QStringLiteral("提示"), reader.error(), Dialogs::Icon::Warning);
        return;
    }
    // Setting the index fires currentIndexChanged; the flag stops it from calling loadSheet again.
    m_loading = true;
    sComboBox1->addItems(reader.sheetNames());
    sComboBox1->setCurrentIndex(s);
    m_loading = false;
    if (reader.sheetNames().isEmpty())
        return;
    SheetData sheet;
    // Read into a local first, so a failed read leaves m_sheet empty.
    if (!reader.readSheet(s, &sheet)) {
        m_ctx.dialogs().message(
            this, QStringLiteral("提示"), reader.error(), Dialogs::Icon::Warning);
        return;
    }
    m_sheet = std::move(sheet);
    // With no columns the choosers keep only their empty entry.
    if (m_sheet.columnCount == 0)
        return;
    QStringList fields;
    // A sheet with 3 columns offers A1 to A3 at chooser indexes 1 to 3.
    for (int c = 1; c <= m_sheet.columnCount; ++c)
        fields.append(QStringLiteral("A%1").arg(c));
    for (QComboBox *c : { sComboBox2, sComboBox3, sComboBox4 }) {
        if (c)
            c->addItems(fields);
    }
    // Resets the model, already pointing at m_sheet, so the grid picks up the new counts.
    m_preview->setSheet(&m_sheet);
    const int width = m_kind == CourseKind::Word ? 206 : 310;
    for (int c = 0; c < m_sheet.columnCount; ++c)
        sDBGrid1->setColumnWidth(c, width);
    // Shows one less than the sheet's rows: 11 rows give 10.
    m_footer->setText(QStringLiteral("记录数:%1").arg(m_sheet.rowCount - 1));
    if (m_sheet.rowCount > 0)
        sDBGrid1->setCurrentIndex(m_preview->index(0, 0));
}

void ImportForm::warnAt(QWidget *anchor, const QString &text, bool besideButton)
{
    // Focus moves to the control the warning is about.
    anchor->setFocus();
    // Beside the file button the tail points at its top-left corner moved right by a third of
    // its width; beside a chooser, at the middle of its left edge.
    const QPoint p = anchor->mapToGlobal(
        besideButton ? QPoint(anchor->width() / 3, 0) : QPoint(0, anchor->height() / 2));
    m_balloon->showAt(p, QStringLiteral("提示："), text, 5000);
}

void ImportForm::sBitBtn2Click()
{
    // Refuses a second start while an import is running.
    if (m_importing)
        return;
    const bool words = m_kind == CourseKind::Word;
    // Checks in order, stopping at the first failure: file, at least one row, the word or sentence
    // field, the meaning field.
    if (sEdit1->text().trimmed().isEmpty()) {
        warnAt(sBitBtn1,
            words ? QStringLiteral("请选择Execl词库文件!") : QStringLiteral("请选择Execl句子文件!"),
            true);
        sEdit1->setFocus();
        return;
    }
    if (m_sheet.rowCount == 0) {
        m_ctx.dialogs().information(this,
            words ? QStringLiteral("没有可用的单词进行导入！")
                  : QStringLiteral("没有可用的句子进行导入！"));
        return;
    }
    if (sComboBox2->currentIndex() <= 0) {
        warnAt(sComboBox2,
            words ? QStringLiteral("请选择要导入单词的字段!")
                  : QStringLiteral("请选择要导入句子的字段!"),
            false);
        return;
    }
    if (meaningChooser()->currentIndex() <= 0) {
        warnAt(meaningChooser(),
            words ? QStringLiteral("请选择要导入词意的字段!")
                  : QStringLiteral("请选择要导入句意的字段!"),
            false);
        return;
    }

    ImportOptions options;
    options.unit = m_unit;
    options.group = m_group;
    // Group forms have no spin box and pass 15.
    options.perGroup = sDecimalSpinEdit1 ? sDecimalSpinEdit1->value() : 15;
    options.skipFirstRow = sCheckBox1->isChecked();
    // Chooser index minus one is the zero-based column: A3, at index 3, gives column 2.
    options.russianColumn = sComboBox2->currentIndex() - 1;
    options.meaningColumn = meaningChooser()->currentIndex() - 1;
    // sComboBox4 exists only in word forms, where sComboBox3 is the optional part-of-speech
    // chooser (its empty entry gives -1); sentence forms pass -1.
    options.partOfSpeechColumn = sComboBox4 ? sComboBox3->currentIndex() - 1 : -1;

    // Until m_importing is cleared, closeEvent, reject and a second start do nothing.
    m_importing = true;
    sPanel6->show();
    sProgressBar1->setRange(0, m_sheet.rowCount);
    sProgressBar1->setValue(0);
    sBitBtn2->setEnabled(false);
    sBitBtn3->setEnabled(false);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    UserLibrary library(m_ctx.store().database(DbName::kUserData), m_kind);
    // The bar is updated and events are pumped at most about every 30 ms, and always at the last
    // row.
    m_summary = library.importSheet(m_sheet, options, [&](int row) {
        // The bar moves and the window repaints; input waits until the import is stored.
        if (sinceRepaint.elapsed() >= 30 || row == m_sheet.rowCount) {
            sProgressBar1->setValue(row);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceRepaint.restart();
        }
    });
    // Cleared before any message box opens, so the form can be closed whatever the outcome.
    m_importing = false;
    sBitBtn2->setEnabled(true);
    sBitBtn3->setEnabled(true);
    // An empty summary means the import failed; the form stays open unchanged for another try.
    if (!m_summary) {
        sPanel6->hide();
        m_ctx.dialogs().error(
            this, QStringLiteral("导入没有完成，词库保持原样。\n") + library.lastError());
        return;
    }
    QString done
        = words ? QStringLiteral("单词批量已导入完成!") : QStringLiteral("句子批量已导入完成!");
    // The counts line is added only when empty rows were skipped.
    if (m_summary->skippedEmpty > 0)
        done += QStringLiteral("\n共导入 %1 条，跳过 %2 个空行。")
                    .arg(m_summary->imported)
                    .arg(m_summary->skippedEmpty);
    m_ctx.dialogs().information(this, done);
    sPanel6->hide();
    // Ends the form as Accepted only after a successful import.
    accept();
}

void ImportForm::closeEvent(QCloseEvent *event)
{
    // Events other than user input can still be handled from the progress callback, so a close
    // request during an import is refused.
    if (m_importing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ImportForm::reject()
{
    // Cancel, Escape and closing the window lead here; during an import nothing happens.
    if (m_importing)
        return;
    m_balloon->hide();
    QDialog::reject();
}
