/*
 * Builds and runs a modal dialog that imports words or sentences from a spreadsheet. A file picked
 * in the file dialog is opened with SpreadsheetReader. loadSheet fills the sheet list, copies the
 * chosen sheet into m_sheet (which SheetPreviewModel shows by pointer) and offers its columns as
 * fields A1 … An in the choosers. importSheet checks the form, turns the chooser indexes into
 * zero-based columns in ImportOptions and hands m_sheet to UserLibrary::importSheet, pumping
 * events from its progress callback. m_importing keeps the dialog from closing or starting again
 * meanwhile, and m_loading stops refills of the sheet list from reloading the sheet.
 */
#include "importdialog.h"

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
    // Calling this again with the same pointer still matters: the reset makes attached views
    // re-read the row and column counts after the sheet's contents changed.
    void setSheet(const SheetData *sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        endResetModel();
    }
    // A flat table: a valid parent has no children, and no sheet gives an empty model.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : m_sheet->rowCount;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : m_sheet->columnCount;
    }
    // Only the display role has content; SheetData::text takes the column first, then the row.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_sheet || !index.isValid() || role != Qt::DisplayRole)
            return {};
        return m_sheet->text(index.column(), index.row());
    }
    // Column section 0 is titled "A1" and section 2 "A3", matching the chooser entries; rows are
    // numbered from 1.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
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

// The window flags give a title bar with a system menu and a close button only. An empty group
// makes intoUnit() true, which picks the title here and, in buildUi, adds the unit row with the
// per-group spin box.
ImportDialog::ImportDialog(AppContext &ctx, CourseKind kind, const QString &unit,
    const QString &group, const QString &objectName, QWidget *parent)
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
    // The balloon is created after buildUi, once the controls it points at exist; as a child it is
    // destroyed with the dialog.
    m_balloon = new BalloonTip(this);
    m_balloon->setObjectName(QStringLiteral("warningBalloon"));
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::buildUi()
{
    const bool words = m_kind == CourseKind::Word;
    auto *outer = new QVBoxLayout(this);

    auto *top = named(new QWidget(this), "sourcePanel");
    top->setFixedHeight(196);
    auto *g = new QGridLayout(top);
    g->setContentsMargins(4, 4, 4, 4);
    g->addWidget(
        new QLabel(words ? QStringLiteral("词库文件:") : QStringLiteral("句库文件:"), top), 0, 0);
    m_fileEdit = named(new QLineEdit(top), "fileEdit");
    // The path comes from the file dialog, so that the preview always shows the file named here.
    m_fileEdit->setReadOnly(true);
    g->addWidget(m_fileEdit, 0, 1, 1, 4);
    m_chooseFileButton = named(new QPushButton(QStringLiteral("选择..."), top), "chooseFileButton");
    g->addWidget(m_chooseFileButton, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("工作表:"), top), 1, 0);
    m_sheetBox = named(new QComboBox(top), "sheetBox");
    g->addWidget(m_sheetBox, 1, 1, 1, 2);
    // Created before the unit branch but placed after it, in grid row 1 beside the sheet list.
    m_skipFirstRowBox = named(new QCheckBox(QStringLiteral("去掉首行"), top), "skipFirstRowBox");
    if (intoUnit()) {
        g->addWidget(new QLabel(QStringLiteral("单元名称:"), top), 2, 0);
        auto *unitLabel = named(new QLabel(m_unit, top), "unitLabel");
        unitLabel->setTextFormat(Qt::PlainText);
        g->addWidget(unitLabel, 2, 1, 1, 2);
        g->addWidget(
            new QLabel(words ? QStringLiteral("每组词数:") : QStringLiteral("每组数量:"), top), 2,
            3);
        m_perGroupSpin = named(new QSpinBox(top), "perGroupSpin");
        // The count per group cannot go below 15; INT_MAX leaves the top open.
        m_perGroupSpin->setRange(15, INT_MAX);
        m_perGroupSpin->setSingleStep(1);
        m_perGroupSpin->setValue(15);
        g->addWidget(m_perGroupSpin, 2, 4);
    }
    g->addWidget(m_skipFirstRowBox, 1, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("说明:点击下拉框，选择与下面列表中相对应的列名"), top),
        3, 0, 1, 6);
    auto *choosers = new QHBoxLayout;
    // Adds a caption and an empty combo box to the chooser row and returns the box; only loadSheet
    // fills it with fields.
    auto chooser = [&](const QString &caption, const char *name) {
        choosers->addWidget(new QLabel(caption, top));
        auto *box = named(new QComboBox(top), name);
        box->setMinimumWidth(110);
        choosers->addWidget(box);
        return box;
    };
    // Sentence dialogs get no part-of-speech chooser, so m_partOfSpeechColumnBox stays null there
    // and the loops over the choosers skip null entries.
    if (words) {
        m_russianColumnBox = chooser(QStringLiteral("单词:"), "russianColumnBox");
        m_partOfSpeechColumnBox = chooser(QStringLiteral("词性:"), "partOfSpeechColumnBox");
        m_meaningColumnBox = chooser(QStringLiteral("词意:"), "meaningColumnBox");
    } else {
        m_russianColumnBox = chooser(QStringLiteral("句子:"), "russianColumnBox");
        m_meaningColumnBox = chooser(QStringLiteral("句意:"), "meaningColumnBox");
    }
    choosers->addStretch();
    g->addLayout(choosers, 4, 0, 1, 6);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    outer->addWidget(top);

    auto *middle = named(new QWidget(this), "previewPanel");
    middle->setFixedHeight(288);
    auto *mv = new QVBoxLayout(middle);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->setSpacing(0);
    m_previewGrid = named(new QTableView(middle), "previewGrid");
    // Owned by the dialog; it reads m_sheet through the pointer set in clearPreview and loadSheet.
    m_preview = new SheetPreviewModel(this);
    m_previewGrid->setModel(m_preview);
    m_previewGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_previewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_previewGrid->setWordWrap(false);
    QFont cells = m_previewGrid->font();
    cells.setFamilies({ QStringLiteral("Tahoma") });
    m_previewGrid->setFont(cells);
    QFont titles = m_previewGrid->horizontalHeader()->font();
    titles.setFamilies({ QStringLiteral("宋体") });
    m_previewGrid->horizontalHeader()->setFont(titles);
    mv->addWidget(m_previewGrid, 1);
    m_previewFooter = named(new QLabel(middle), "previewFooter");
    m_previewFooter->setAlignment(Qt::AlignCenter);
    m_previewFooter->setFont(titles);
    m_previewFooter->setFrameShape(QFrame::StyledPanel);
    // Same width as each preview column set in loadSheet, so the footer lines up under the first
    // column.
    m_previewFooter->setFixedWidth(words ? 206 : 310);
    m_previewFooter->setMinimumHeight(22);
    mv->addWidget(m_previewFooter, 0, Qt::AlignLeft);
    outer->addWidget(middle);

    // Hidden by resetForm and shown only while importSheet runs.
    m_progressPanel = named(new QWidget(this), "progressPanel");
    auto *pv = new QHBoxLayout(m_progressPanel);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(new QLabel(
        words ? QStringLiteral("单词数据导入中...") : QStringLiteral("句子数据导入中..."),
        m_progressPanel));
    m_progressBar = named(new QProgressBar(m_progressPanel), "progressBar");
    pv->addWidget(m_progressBar, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_progressPanel, 1);
    m_importButton = named(new QPushButton(QStringLiteral("导 入"), this), "importButton");
    m_cancelButton = named(new QPushButton(QStringLiteral("取 消"), this), "cancelButton");
    // Neither button becomes the default, so Enter does not trigger import or cancel.
    m_importButton->setAutoDefault(false);
    m_cancelButton->setAutoDefault(false);
    bottom->addWidget(m_importButton);
    bottom->addWidget(m_cancelButton);
    outer->addLayout(bottom);

    connect(m_chooseFileButton, &QPushButton::clicked, this, &ImportDialog::chooseFile);
    connect(m_importButton, &QPushButton::clicked, this, &ImportDialog::importSheet);
    connect(m_cancelButton, &QPushButton::clicked, this, &ImportDialog::reject);
    // Index changes made while m_loading is set come from clearPreview and loadSheet refilling the
    // list; reacting to them would call loadSheet from inside loadSheet.
    connect(m_sheetBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            onSheetChosen();
    });
}

void ImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only non-spontaneous shows, from show() or exec(), reset the form. A show from the window
    // system, such as restoring a minimized window, keeps the chosen file and preview.
    if (!event->spontaneous())
        resetForm();
}

void ImportDialog::resetForm()
{
    m_fileEdit->clear();
    clearPreview();
    m_progressPanel->hide();
    m_progressBar->setValue(0);
    m_skipFirstRowBox->setChecked(false);
    // Cleared too, so summary() reports nothing until the next import finishes.
    m_summary.reset();
}

void ImportDialog::clearPreview()
{
    // Clearing the list changes its current index; the flag keeps that from reaching
    // onSheetChosen.
    m_loading = true;
    m_sheetBox->clear();
    m_loading = false;
    m_sheet = {};
    // Points the model at the now empty m_sheet, so the grid shows no rows and no columns.
    m_preview->setSheet(&m_sheet);
    m_previewFooter->clear();
    // Each chooser keeps an empty entry at index 0, meaning no field chosen; importSheet refuses
    // index 0 for the word or sentence field and for the meaning.
    for (QComboBox *c : { m_russianColumnBox, m_partOfSpeechColumnBox, m_meaningColumnBox }) {
        if (!c)
            continue;
        c->clear();
        c->addItem(QString());
        c->setCurrentIndex(0);
    }
}

void ImportDialog::chooseFile()
{
    // The Excel patterns are listed first, ahead of the reader's own filter after the separator.
    QString filter = QStringLiteral("Excel 工作簿 (*.xls *.xlsx *.xlsm *.xltx *.xltm);;")
        + SpreadsheetReader::fileFilter();
    const QString file
        = m_ctx.dialogs().openFileName(this, QStringLiteral("打开"), QString(), filter);
    // A cancelled file dialog gives an empty name and leaves the form as it was.
    if (file.isEmpty())
        return;
    m_fileEdit->setText(file);
    // A newly chosen file always opens on its first sheet.
    loadSheet(file, 0);
}

void ImportDialog::onSheetChosen()
{
    const QString file = m_fileEdit->text().trimmed();
    // The file is read again from disk for the newly chosen sheet.
    if (!file.isEmpty())
        loadSheet(file, m_sheetBox->currentIndex());
}

void ImportDialog::loadSheet(const QString &f, int s)
{
    // Each load starts from an empty form. If readSheet fails below, only the sheet list stays
    // filled.
    clearPreview();
    SpreadsheetReader reader;
    if (!reader.open(f)) {
        m_ctx.dialogs().message(
            this, QStringLiteral("提示"), reader.error(), Dialogs::Icon::Warning);
        return;
    }
    // addItems and setCurrentIndex fire currentIndexChanged; the flag keeps onSheetChosen from
    // loading again.
    m_loading = true;
    m_sheetBox->addItems(reader.sheetNames());
    m_sheetBox->setCurrentIndex(s);
    m_loading = false;
    // A file without sheets leaves the list empty and the preview cleared.
    if (reader.sheetNames().isEmpty())
        return;
    SheetData sheet;
    // Read into a local first, so a failed read leaves m_sheet as clearPreview emptied it.
    if (!reader.readSheet(s, &sheet)) {
        m_ctx.dialogs().message(
            this, QStringLiteral("提示"), reader.error(), Dialogs::Icon::Warning);
        return;
    }
    m_sheet = std::move(sheet);
    // With no columns there is nothing to choose; the choosers keep only their empty entry.
    if (m_sheet.columnCount == 0)
        return;
    QStringList fields;
    // Fields count from 1: a sheet with 3 columns offers A1, A2 and A3 at chooser indexes 1 to 3,
    // after the empty entry.
    for (int c = 1; c <= m_sheet.columnCount; ++c)
        fields.append(QStringLiteral("A%1").arg(c));
    for (QComboBox *c : { m_russianColumnBox, m_partOfSpeechColumnBox, m_meaningColumnBox }) {
        if (c)
            c->addItems(fields);
    }
    // m_sheet already is the model's sheet; this reset makes the grid pick up the new counts.
    m_preview->setSheet(&m_sheet);
    const int width = m_kind == CourseKind::Word ? 206 : 310;
    for (int c = 0; c < m_sheet.columnCount; ++c)
        m_previewGrid->setColumnWidth(c, width);
    // The count is one less than the sheet's rows: a sheet of 11 rows shows 10.
    m_previewFooter->setText(QStringLiteral("记录数:%1").arg(m_sheet.rowCount - 1));
    if (m_sheet.rowCount > 0)
        m_previewGrid->setCurrentIndex(m_preview->index(0, 0));
}

void ImportDialog::warnAt(QWidget *anchor, const QString &text, bool besideButton)
{
    // Focus moves to the anchor first, so the user lands on the control the warning is about.
    anchor->setFocus();
    // Beside the file button the tail points at its top-left corner moved right by a third of
    // its width; beside a chooser, at the middle of its left edge.
    const QPoint p = anchor->mapToGlobal(
        besideButton ? QPoint(anchor->width() / 3, 0) : QPoint(0, anchor->height() / 2));
    m_balloon->showAt(p, QStringLiteral("提示："), text, 5000);
}

void ImportDialog::importSheet()
{
    // Refuses a second start while an import is running.
    if (m_importing)
        return;
    const bool words = m_kind == CourseKind::Word;
    // The checks run in this order and stop at the first failure: a file, at least one row, the
    // word or sentence field, the meaning field.
    if (m_fileEdit->text().trimmed().isEmpty()) {
        warnAt(m_chooseFileButton,
            words ? QStringLiteral("请选择Execl词库文件!") : QStringLiteral("请选择Execl句子文件!"),
            true);
        // The balloon points at the button, but focus ends on the path field.
        m_fileEdit->setFocus();
        return;
    }
    if (m_sheet.rowCount == 0) {
        m_ctx.dialogs().information(this,
            words ? QStringLiteral("没有可用的单词进行导入！")
                  : QStringLiteral("没有可用的句子进行导入！"));
        return;
    }
    if (m_russianColumnBox->currentIndex() <= 0) {
        warnAt(m_russianColumnBox,
            words ? QStringLiteral("请选择要导入单词的字段!")
                  : QStringLiteral("请选择要导入句子的字段!"),
            false);
        return;
    }
    if (m_meaningColumnBox->currentIndex() <= 0) {
        warnAt(m_meaningColumnBox,
            words ? QStringLiteral("请选择要导入词意的字段!")
                  : QStringLiteral("请选择要导入句意的字段!"),
            false);
        return;
    }

    ImportOptions options;
    options.unit = m_unit;
    options.group = m_group;
    // Group dialogs have no spin box and pass 15.
    options.perGroup = m_perGroupSpin ? m_perGroupSpin->value() : 15;
    options.skipFirstRow = m_skipFirstRowBox->isChecked();
    // Chooser index minus one is the zero-based column: choosing A3, at index 3, gives column 2.
    options.russianColumn = m_russianColumnBox->currentIndex() - 1;
    options.meaningColumn = m_meaningColumnBox->currentIndex() - 1;
    // The part-of-speech field is optional: its empty entry, and any sentence dialog, gives -1.
    options.partOfSpeechColumn
        = m_partOfSpeechColumnBox ? m_partOfSpeechColumnBox->currentIndex() - 1 : -1;

    // Until m_importing is cleared, closeEvent, reject and a second importSheet do nothing, and
    // both buttons are disabled.
    m_importing = true;
    m_progressPanel->show();
    // The range ends at m_sheet.rowCount, the row value for which the callback always updates the
    // bar.
    m_progressBar->setRange(0, m_sheet.rowCount);
    m_progressBar->setValue(0);
    m_importButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    // Times the gap since the last repaint, so events are pumped about every 30 ms, plus once at
    // the last row, rather than once per row.
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    // Works on the user-data database for this dialog's course kind.
    UserLibrary library(m_ctx.store().database(DbName::kUserData), m_kind);
    m_summary = library.importSheet(m_sheet, options, [&](int row) {
        // The bar moves and the window repaints; input waits until the import is stored.
        if (sinceRepaint.elapsed() >= 30 || row == m_sheet.rowCount) {
            m_progressBar->setValue(row);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceRepaint.restart();
        }
    });
    // Cleared before any message box opens, so the dialog can be closed whatever the outcome.
    m_importing = false;
    m_importButton->setEnabled(true);
    m_cancelButton->setEnabled(true);
    // An empty summary means the import failed; the dialog stays open with the form unchanged, so
    // the user can try again.
    if (!m_summary) {
        m_progressPanel->hide();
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
    m_progressPanel->hide();
    // Ends the dialog as Accepted only after a successful import.
    accept();
}

void ImportDialog::closeEvent(QCloseEvent *event)
{
    // Events other than user input can still be handled from the progress callback, so a close
    // request during an import is refused here.
    if (m_importing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ImportDialog::reject()
{
    // Cancel, Escape and closing the window lead here; during an import nothing happens, otherwise
    // the balloon is hidden before the dialog closes.
    if (m_importing)
        return;
    m_balloon->hide();
    QDialog::reject();
}
