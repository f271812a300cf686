/*
 * Runs a modal picker for an output folder, normally showing the home folder's tree, with a tree
 * that renames nothing on disk except the folder just made. showCentredOn calls prepare, which
 * roots the tree at home or at "/" depending on the start path, selects that path and clears the
 * selection-changed flag. Confirming requires a folder and a selection change since prepare. It
 * then shows the folder with a trailing separator in the caller's line edit, hands it to the store
 * callback and writes VoiceOut/OutPath. createFolder makes the model writable only while its name
 * editor is open, and renaming and the closeEditor connection put it back to read-only.
 */
#include "outputfolderdialog.h"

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

OutputFolderDialog::OutputFolderDialog(AppContext &ctx, QLineEdit *folderEdit,
    std::function<void(const QString &)> store, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_folderEdit(folderEdit)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("OutputFolderDialog"));
    setWindowTitle(QStringLiteral("输出位置"));
    setModal(true);

    m_promptLabel = new QLabel(QStringLiteral("选择输出位置:"), this);
    m_promptLabel->setObjectName(QStringLiteral("promptLabel"));
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The tree renames nothing on disk, except the one folder just made with "新建..." (see
    // createFolder): a key press must never rename a folder the learner did not make here.
    m_model->setReadOnly(true);
    m_folderTree = new QTreeView(this);
    m_folderTree->setObjectName(QStringLiteral("folderTree"));
    m_folderTree->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_folderTree->hideColumn(c);
    m_folderTree->header()->hide();
    // No key or click opens an editor; only createFolder's explicit edit call does.
    m_folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model->setRootPath(QDir::homePath());
    // This first root is replaced by prepare before each showing.
    m_folderTree->setRootIndex(m_model->index(QDir::homePath()));
    // Pairs with createFolder: whenever any name editor closes, the model goes back to read-only.
    connect(m_folderTree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
        [this] { m_model->setReadOnly(true); });

    m_confirmButton = new QPushButton(QStringLiteral("确定"), this);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_newFolderButton = new QPushButton(QStringLiteral("新建..."), this);
    m_newFolderButton->setObjectName(QStringLiteral("newFolderButton"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_promptLabel);
    layout->addWidget(m_folderTree, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_newFolderButton);
    buttons->addStretch();
    buttons->addWidget(m_confirmButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    setFixedSize(360, 440);

    connect(m_confirmButton, &QPushButton::clicked, this, &OutputFolderDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_newFolderButton, &QPushButton::clicked, this, &OutputFolderDialog::createFolder);
    // Programmatic selection through selectPath fires this too, which is why prepare clears the
    // flag afterwards.
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this] { m_selectionChanged = true; });
}

int OutputFolderDialog::showCentredOn(QWidget *area)
{
    prepare();
    if (area) {
        // The dialog is a top-level window, so a global point places it over the area.
        const QPoint centre = area->mapToGlobal(area->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    return exec();
}

void OutputFolderDialog::prepare()
{
    const QString start = m_folderEdit ? m_folderEdit->text() : QDir::homePath();
    // The learner's own folders, not the system's; a start path elsewhere (another disk)
    // roots the tree at the top so that it can still be seen and kept.
    const QString home = QDir::homePath();
    // The added separator keeps sibling folders out: with home "/home/ann", "/home/ann/out/" roots
    // at home, but "/home/annex/x" does not match "/home/ann/" and roots at "/".
    const QString top = start == home || start.startsWith(home + u'/') ? home
                                                                        : QStringLiteral("/");
    m_model->setRootPath(top);
    m_folderTree->setRootIndex(m_model->index(top));
    selectPath(start);
    // Cleared after selectPath, whose setCurrentIndex has just set the flag.
    m_selectionChanged = false;
    m_folderTree->setFocus();
}

void OutputFolderDialog::selectPath(const QString &path)
{
    QString p = path;
    // Trailing separators are trimmed so the stored form maps back to a folder, e.g.
    // "/home/u/out/" becomes "/home/u/out"; "/" keeps its one character.
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    const QModelIndex index = m_model->index(p);
    if (!index.isValid())
        return;
    m_folderTree->setCurrentIndex(index);
    m_folderTree->scrollTo(index);
}

QString OutputFolderDialog::selectedFolder() const
{
    const QModelIndex index = m_folderTree->currentIndex();
    if (!index.isValid() || !m_model->isDir(index))
        return {};
    return m_model->filePath(index);
}

void OutputFolderDialog::confirm()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty()) {
        m_ctx.dialogs().message(this, QStringLiteral("提示"), QStringLiteral("请选择一个文件夹！"),
            Dialogs::Icon::Information);
        return;
    }
    // Confirming the unchanged start selection leaves the dialog open and writes nothing.
    if (!m_selectionChanged)
        return;
    // The file-system root keeps its one separator; any other folder gets one appended.
    const QString root = folder == QLatin1String("/") ? folder : folder + u'/';
    if (m_folderEdit)
        m_folderEdit->setText(root);
    if (m_store)
        m_store(root);
    m_ctx.settings().WriteString(QStringLiteral("VoiceOut"), QStringLiteral("OutPath"), root);
    accept();
}

void OutputFolderDialog::createFolder()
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
    m_folderTree->expand(index.parent());
    selectPath(path);
    m_folderTree->setFocus();
    // Writable only while this editor is open; closing it makes the tree read-only again.
    m_model->setReadOnly(false);
    m_folderTree->edit(index);
    // If no editor opened, no closeEditor signal will follow, so read-only is restored here
    // instead.
    if (!renaming())
        m_model->setReadOnly(true);
}

bool OutputFolderDialog::renaming() const
{
    const QModelIndex current = m_folderTree->currentIndex();
    // An open editor on the current item is reported as its index widget, so this tells whether a
    // rename is under way.
    return current.isValid() && m_folderTree->indexWidget(current) != nullptr;
}
