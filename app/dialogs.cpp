/*
 * Routes the program's message boxes, file dialogs, input box and URL opening through one object
 * that has a scripted mode. Every message is appended to m_shown and announced by messageShown,
 * whether a box appears or not. In scripted mode answers are taken from the m_answers queue
 * instead of a dialog, and URLs are only recorded, with m_urlsOpen as the result. information,
 * question and error all go through message with the shared caption.
 */
#include "dialogs.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QTreeView>

namespace {
const QString kCaption = QStringLiteral("提示");

// Qt's own file dialog starts narrow, and its detail columns cut off sizes and dates
// (longer in Chinese than in English).
void widenFileDialog(QFileDialog &dialog)
{
    // Only grows: a dialog that is already larger keeps its size.
    dialog.resize(std::max(dialog.width(), 820), std::max(dialog.height(), 480));
    // When no child named "treeView" is found, only the size changes.
    if (auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        tree->header()->setMinimumSectionSize(90);
        // Column 0, the name, keeps its mode; the other columns fit their contents but are at
        // least 90 px wide.
        for (int column = 1; column < tree->header()->count(); ++column)
            tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QString runFileDialog(QFileDialog &dialog)
{
    widenFileDialog(dialog);
    // A cancel or an empty selection gives an empty string, the same as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

Dialogs::Dialogs(QObject *parent) : QObject(parent) { }

QVariant Dialogs::nextAnswer()
{
    // An empty queue gives an invalid QVariant, which each caller turns into its own default
    // answer.
    return m_answers.isEmpty() ? QVariant() : m_answers.dequeue();
}

QMessageBox::StandardButton Dialogs::message(QWidget *parent, const QString &caption,
                                             const QString &text, Icon icon,
                                             QMessageBox::StandardButtons buttons)
{
    m_shown.append({caption, text, icon});
    emit messageShown(caption, text);
    if (m_scripted) {
        const QVariant a = nextAnswer();
        // A queued answer is read as a button code; without one, No wins when offered, else Ok,
        // else Cancel, so an unanswered scripted Yes/No question gives No.
        if (a.isValid())
            return static_cast<QMessageBox::StandardButton>(a.toInt());
        if (buttons.testFlag(QMessageBox::No))
            return QMessageBox::No;
        return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
    }
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setStandardButtons(buttons);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // Button texts are replaced with Chinese ones; a button not among buttons is null and skipped.
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Yes, QStringLiteral("是(&Y)")},
        {QMessageBox::No, QStringLiteral("否(&N)")},
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        // The one use of Open: a message about files ends with a way to see them.
        {QMessageBox::Open, QStringLiteral("打开文件夹")},
    };
    for (const auto &[button, caption] : captions) {
        if (QAbstractButton *b = box.button(button))
            b->setText(caption);
    }
    // exec returns the standard button that was clicked.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void Dialogs::information(QWidget *parent, const QString &text)
{
    message(parent, kCaption, text, Icon::Information, QMessageBox::Ok);
}

bool Dialogs::question(QWidget *parent, const QString &text)
{
    return message(parent, kCaption, text, Icon::Question, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
}

void Dialogs::error(QWidget *parent, const QString &text)
{
    message(parent, kCaption, text, Icon::Error, QMessageBox::Ok);
}

QString Dialogs::saveFileName(QWidget *parent, const QString &title, const QString &folder,
                              const QString &suggestedName, const QString &filter)
{
    if (m_scripted)
        return nextAnswer().toString();
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The program asks about overwriting itself, with its own words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggestedName);
    return runFileDialog(dialog);
}

QString Dialogs::openFileName(QWidget *parent, const QString &title, const QString &folder,
                              const QString &filter)
{
    if (m_scripted)
        return nextAnswer().toString();
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

QString Dialogs::existingFolder(QWidget *parent, const QString &title, const QString &folder)
{
    if (m_scripted)
        return nextAnswer().toString();
    QFileDialog dialog(parent, title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog);
}

bool Dialogs::inputBox(QWidget *parent, const QString &caption, const QString &prompt, QString *value)
{
    if (m_scripted) {
        const QVariant a = nextAnswer();
        // An empty queue counts as cancelling and leaves *value as it was.
        if (!a.isValid())
            return false;
        *value = a.toString();
        return true;
    }
    bool ok = false;
    // *value is also the dialog's starting text, and is changed only when the learner presses OK.
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *value, &ok);
    if (ok)
        *value = text;
    return ok;
}

void Dialogs::openUrl(const QUrl &url)
{
    // A URL that cannot be opened is reported as an error with its display form.
    if (!tryOpenUrl(url))
        error(nullptr, QStringLiteral("无法打开：%1").arg(url.toDisplayString()));
}

bool Dialogs::tryOpenUrl(const QUrl &url)
{
    // Every URL is recorded, scripted or not; in scripted mode nothing is opened and m_urlsOpen is
    // the result.
    m_urls.append(url);
    if (m_scripted)
        return m_urlsOpen;
    return QDesktopServices::openUrl(url);
}
