#pragma once

#include <QDialog>

class IniFile;
class QLabel;
class QLineEdit;
class QPushButton;

/// Where the learner sets the online translation service: its address and application id,
/// with a text that says what they are and what works without them. On "确定" both go to
/// Config.ini ([Translate] BaseUrl, AppId). Modal, short-lived; UI thread only.
class TranslationServiceDialog : public QDialog
{
    Q_OBJECT
public:
    TranslationServiceDialog(IniFile &settings, QWidget *parent = nullptr);

    /// Stores the two fields (trimmed) and closes with Accepted.
    void confirm();

private:
    IniFile &m_settings;
    QLabel *m_explanation = nullptr;
    QLineEdit *m_baseUrlEdit = nullptr;
    QLineEdit *m_appIdEdit = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
