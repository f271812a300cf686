/*
 * Runs a modal folder picker for an output root. showCentredOn calls prepare, which selects the
 * folder named in the caller's line edit (or the home folder) and clears BiZhi, then centres the
 * dialog and runs it. The tree lists only folders and drives from the file-system root down.
 * Confirming requires a folder selected and BiZhi set by a selection change; it then shows the
 * folder with a trailing separator in the line edit, hands it to the store callback and writes it
 * to VoiceOut/OutPath. "新建..." makes a numbered folder and opens its name for in-place editing.
 */
#include "outdirform.h"

#include "appcontext.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

OutDirForm::OutDirForm(AppContext &ctx, QLineEdit *editOutFile,
    std::function<void(const QString &)> store, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_editOutFile(editOutFile)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("OutDirForm"));
    setWindowTitle(QStringLiteral("输出位置"));
    setModal(true);

    sLabel1 = new QLabel(QStringLiteral("选择输出位置:"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    m_model = new QFileSystemModel(this);
    // Only folders and drives are listed; "." and ".." entries are left out.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Renaming in place is how a new folder gets its name.
    m_model->setReadOnly(false);
    m_model->setRootPath(QStringLiteral("/"));
    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setModel(m_model);
    // Columns from 1 on are hidden, so only the name column shows.
    for (int c = 1; c < m_model->columnCount(); ++c)
        ShellTreeView1->hideColumn(c);
    ShellTreeView1->header()->hide();
    // With the model writable, pressing the platform's edit key renames whichever folder is
    // current, not only a new one.
    ShellTreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed);

    sBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn3 = new QPushButton(QStringLiteral("新建..."), this);
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sLabel1);
    layout->addWidget(ShellTreeView1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sBitBtn3);
    buttons->addStretch();
    buttons->addWidget(sBitBtn1);
    buttons->addWidget(sBitBtn2);
    layout->addLayout(buttons);
    setFixedSize(360, 440);

    connect(sBitBtn1, &QPushButton::clicked, this, &OutDirForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(sBitBtn3, &QPushButton::clicked, this, &OutDirForm::sBitBtn3Click);
    // Programmatic selection through selectPath fires this too, which is why prepare clears the
    // flag afterwards.
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this] { BiZhi = true; });
}

int OutDirForm::showCentredOn(QWidget *area)
{
    prepare();
    if (area) {
        // The dialog is a top-level window, so a global point places it over the area.
        const QPoint centre = area->mapToGlobal(area->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    return exec();
}

void OutDirForm::prepare()
{
    // If the path has no index in the model, no folder is selected.
    selectPath(m_editOutFile ? m_editOutFile->text() : QDir::homePath());
    // Cleared after selectPath, whose setCurrentIndex has just set the flag.
    BiZhi = false;
    ShellTreeView1->setFocus();
}

void OutDirForm::selectPath(const QString &path)
{
    QString p = path;
    // Trailing separators are trimmed so the stored form maps back to a folder, e.g.
    // "/home/u/out/" becomes "/home/u/out"; "/" keeps its one character.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const QModelIndex index = m_model->index(p);
    if (!index.isValid())
        return;
    ShellTreeView1->setCurrentIndex(index);
    ShellTreeView1->scrollTo(index);
}

QString OutDirForm::selectedFolder() const
{
    const QModelIndex index = ShellTreeView1->currentIndex();
    if (!index.isValid() || !m_model->isDir(index))
        return {};
    return m_model->filePath(index);
}

void OutDirForm::sBitBtn1Click()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty()) {
        m_ctx.dialogs().message(this, QStringLiteral("提示"), QStringLiteral("请选择一个文件夹！"),
            Dialogs::Icon::Information);
        return;
    }
    // Confirming the unchanged start selection leaves the dialog open and writes nothing.
    if (!BiZhi)
        return;
    // The file-system root keeps its one separator; any other folder gets one appended.
    const QString root = folder == QLatin1String("/") ? folder : folder + u'/';
    if (m_editOutFile)
        m_editOutFile->setText(root);
    if (m_store)
        m_store(root);
    m_ctx.settings().WriteString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), root);
    accept();
}

void OutDirForm::sBitBtn3Click()
{
    QString base = selectedFolder();
    if (base.isEmpty())
        base = QDir::homePath();
    if (!base.endsWith(u'/'))
        base += u'/';
    QString path;
    // Takes the first free numbered name: if "新建文件夹1" exists under base, the new folder is
    // "新建文件夹2".
    for (int i = 1;; ++i) {
        path = base + QStringLiteral("新建文件夹") + QString::number(i);
        if (!QFileInfo::exists(path))
            break;
    }
    QDir().mkdir(path);
    // Creation failure is judged by whether a folder now exists at the path.
    if (!QFileInfo(path).isDir()) {
        m_ctx.dialogs().error(
            this, QStringLiteral("文件夹 ") + path + QStringLiteral(" 不能创建！"));
        return;
    }
    const QModelIndex index = m_model->index(path);
    // Expanding the parent makes the new folder visible before it is selected and edited.
    ShellTreeView1->expand(index.parent());
    selectPath(path);
    ShellTreeView1->setFocus();
    ShellTreeView1->edit(index);
}
