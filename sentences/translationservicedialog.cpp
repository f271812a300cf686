/*
 * Lets the learner edit the translation service address and application id that are kept in the
 * [Translate] section of the settings file. The constructor reads both stored values into line
 * edits, so the dialog opens showing what is saved. It also connects the confirm button to confirm
 * and the cancel button to reject. Only confirm writes back: it stores the trimmed text of both
 * fields and closes with Accepted, so cancelling or closing the window leaves the settings as they
 * were.
 */
#include "translationservicedialog.h"

#include "inifile.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One section name serves both the reads in the constructor and the writes in confirm, so a saved
// value comes back the next time the dialog opens.
const QString kSection = QStringLiteral("Translate");
}

TranslationServiceDialog::TranslationServiceDialog(IniFile &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TranslationServiceDialog"));
    setWindowTitle(QStringLiteral("翻译服务"));
    setModal(true);

    m_explanation = new QLabel(
        QStringLiteral("在线翻译需要一个翻译服务（Microsoft Translator V2 接口，HTTP GET）。"
                       "请填写服务的地址和服务提供者给您的应用标识（AppId，40 位十六进制数字），"
                       "然后点击“确定”。\n\n"
                       "不设置服务也可以查词：点击“翻  译”时，程序在课程词库和您的用户词库中查找"
                       "原文（或选中的文字）里的俄语单词，并显示它们的释义。"),
        this);
    m_explanation->setObjectName(QStringLiteral("explanationLabel"));
    m_explanation->setWordWrap(true);
    // Pre-filled from the stored value. An absent key yields an empty field, which then shows the
    // placeholder.
    m_baseUrlEdit = new QLineEdit(m_settings.ReadString(kSection, QStringLiteral("BaseUrl"), {}), this);
    m_baseUrlEdit->setObjectName(QStringLiteral("baseUrlEdit"));
    m_baseUrlEdit->setPlaceholderText(QStringLiteral("http://api.example.com"));
    m_appIdEdit = new QLineEdit(m_settings.ReadString(kSection, QStringLiteral("AppId"), {}), this);
    m_appIdEdit->setObjectName(QStringLiteral("appIdEdit"));
    m_confirmButton = new QPushButton(QStringLiteral("确定"), this);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    // As the default button it is triggered by Enter in either field, so Enter saves and closes
    // just as a click does.
    m_confirmButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("服务地址:"), m_baseUrlEdit);
    form->addRow(QStringLiteral("应用标识:"), m_appIdEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirmButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_explanation);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(m_confirmButton, &QPushButton::clicked, this, &TranslationServiceDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TranslationServiceDialog::confirm()
{
    // Trimming keeps stray spaces around a pasted address or id out of the file. An empty field is
    // still written, which stores an empty value over the old one.
    m_settings.WriteString(kSection, QStringLiteral("BaseUrl"), m_baseUrlEdit->text().trimmed());
    m_settings.WriteString(kSection, QStringLiteral("AppId"), m_appIdEdit->text().trimmed());
    accept();
}
