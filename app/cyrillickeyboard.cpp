/*
 * Lays out an on-screen Russian keyboard beside a line edit and, when Latin typing is on, turns
 * Latin keystrokes typed into that edit into Cyrillic. Key buttons call typeLetter, which inserts
 * one letter (capitalised once by the shift key), while an event filter on the edit diverts plain
 * Latin key presses to typeLatin. typeLatin keeps the current run of Latin keys, where its
 * Cyrillic output starts and what that output was, and on each keystroke replaces the output with
 * the transliteration of the whole run. The on/off choice is kept in the settings and read again
 * whenever the keyboard is shown.
 */
#include "cyrillickeyboard.h"

#include "appcontext.h"
#include "inifile.h"
#include "transliteration.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The rows of the standard Russian layout, so that a learner who later gets one finds the
// letters where they were.
const QString kRows[] = {
    QStringLiteral("йцукенгшщзхъ"),
    QStringLiteral("фывапролджэ"),
    QStringLiteral("ячсмитьбюё"),
};

} // namespace

CyrillicKeyboard::CyrillicKeyboard(AppContext &ctx, QLineEdit *edit, QWidget *parent)
    : QFrame(parent)
    , m_ctx(ctx)
    , m_edit(edit)
{
    // The keyboard's name follows its edit's: an edit named answerEdit gives answerEditKeyboard.
    setObjectName(edit->objectName() + QStringLiteral("Keyboard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QFont keyFont = font();
    keyFont.setPixelSize(15);
    const auto key = [this, &keyFont](const QString &text) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setFont(keyFont);
        b->setFixedSize(28, 26);
        // The answer box keeps the focus, so typing on and Enter still work.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        return b;
    };
    for (int r = 0; r < 3; ++r) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        // Each row is indented 10 px more than the one above: 0, 10 and 20 px.
        row->addSpacing(r * 10);
        for (QChar c : kRows[r]) {
            QToolButton *b = key(QString(c));
            b->setObjectName(QStringLiteral("key_") + c);
            // Each letter key types its lowercase letter; typeLetter decides the case from the
            // shift key.
            connect(b, &QToolButton::clicked, this, [this, c] { typeLetter(QString(c)); });
            row->addWidget(b);
        }
        if (r == 0) {
            QToolButton *back = key(QStringLiteral("⌫"));
            back->setObjectName(QStringLiteral("backspaceKey"));
            back->setToolTip(QStringLiteral("删除前一个字母"));
            back->setFixedWidth(40);
            connect(back, &QToolButton::clicked, this, [this] {
                m_edit->backspace();
                m_edit->setFocus();
            });
            row->addWidget(back);
        }
        if (r == 1) {
            m_shiftKey = key(QStringLiteral("大写"));
            m_shiftKey->setObjectName(QStringLiteral("capitalKey"));
            m_shiftKey->setCheckable(true);
            m_shiftKey->setToolTip(QStringLiteral("下一个字母大写"));
            m_shiftKey->setFixedWidth(46);
            row->addWidget(m_shiftKey);
        }
        if (r == 2) {
            m_latinBox = new QCheckBox(QStringLiteral("拉丁转写"), this);
            m_latinBox->setObjectName(QStringLiteral("latinTypingBox"));
            m_latinBox->setFocusPolicy(Qt::NoFocus);
            m_latinBox->setToolTip(Transliteration::schemeText());
            row->addSpacing(6);
            row->addWidget(m_latinBox);
        }
        row->addStretch();
        column->addLayout(row);
    }
    // Set from the settings before toggled is connected, so this first state writes nothing.
    m_latinBox->setChecked(latinTyping());
    connect(m_latinBox, &QCheckBox::toggled, this, &CyrillicKeyboard::setLatinTyping);
    // Key presses on the edit reach eventFilter before the edit handles them.
    m_edit->installEventFilter(this);
}

bool CyrillicKeyboard::latinTyping() const
{
    return m_ctx.settings().ReadBool(
        Transliteration::kSection, Transliteration::kLatinTypingKey, false);
}

void CyrillicKeyboard::setLatinTyping(bool on)
{
    // Writes only on a change, so setting the stored value again leaves the file alone.
    if (on != latinTyping())
        m_ctx.settings().WriteBool(Transliteration::kSection, Transliteration::kLatinTypingKey, on);
    // When called from the box's own toggled signal the box already matches, so it is not set
    // again.
    if (m_latinBox->isChecked() != on)
        m_latinBox->setChecked(on);
    // Any switch ends the current run, so older Latin keys are never read again.
    m_latinRun.clear();
}

void CyrillicKeyboard::showEvent(QShowEvent *event)
{
    // Another answer box may have changed the choice meanwhile.
    m_latinBox->setChecked(latinTyping());
    QFrame::showEvent(event);
}

void CyrillicKeyboard::typeLetter(const QString &letter)
{
    // A clicked letter ends the run; the next Latin key starts a new one at the cursor.
    m_latinRun.clear();
    QString text = letter;
    if (m_shiftKey->isChecked()) {
        text = text.toUpper();
        // Shift applies to one letter and then releases itself.
        m_shiftKey->setChecked(false);
    }
    m_edit->insert(text);
    m_edit->setFocus();
}

void CyrillicKeyboard::typeLatin(QChar key)
{
    // Typing over a selection first removes it and starts a new run.
    if (m_edit->hasSelectedText()) {
        m_edit->del();
        m_latinRun.clear();
    }
    const QString text = m_edit->text();
    const qsizetype cursor = m_edit->cursorPosition();
    // The run goes on only while the box still ends it where it was left.
    const bool runGoesOn = !m_latinRun.isEmpty()
        && cursor == m_runStart + m_runOutput.size()
        && text.mid(m_runStart, m_runOutput.size()) == m_runOutput;
    if (!runGoesOn) {
        m_latinRun.clear();
        m_runOutput.clear();
        m_runStart = cursor;
    }
    m_latinRun += key;
    const QString output = Transliteration::toCyrillic(m_latinRun);
    QString changed = text;
    changed.replace(m_runStart, m_runOutput.size(), output);
    // A result longer than the box allows leaves the text unchanged.
    if (m_edit->maxLength() < changed.size())
        return;
    m_edit->setText(changed);
    m_edit->setCursorPosition(int(m_runStart + output.size()));
    m_runOutput = output;
}

bool CyrillicKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress && m_latinBox->isChecked()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Only a single Latin character with no Ctrl, Alt or Meta is taken; every other key
        // reaches the edit as usual.
        if (plain && text.size() == 1 && Transliteration::isLatinKey(text[0])) {
            typeLatin(text[0]);
            // Returning true consumes the press, so the edit never inserts the Latin letter
            // itself.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
