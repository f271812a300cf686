#pragma once

#include "importdialog.h"

/// Imports words into a unit, in groups of the chosen size made by number.
class WordImportByCountDialog : public ImportDialog
{
    Q_OBJECT
public:
    WordImportByCountDialog(AppContext &ctx, const QString &unit, QWidget *parent = nullptr)
        : ImportDialog(
            ctx, CourseKind::Word, unit, {}, QStringLiteral("WordImportByCountDialog"), parent)
    {
    }
};

/// Imports words into one group of a unit.
class WordImportToGroupDialog : public ImportDialog
{
    Q_OBJECT
public:
    WordImportToGroupDialog(
        AppContext &ctx, const QString &unit, const QString &group, QWidget *parent = nullptr)
        : ImportDialog(
            ctx, CourseKind::Word, unit, group, QStringLiteral("WordImportToGroupDialog"), parent)
    {
    }
};

/// Imports sentences into a unit, in groups of the chosen size made by number.
class SentenceImportByCountDialog : public ImportDialog
{
    Q_OBJECT
public:
    SentenceImportByCountDialog(AppContext &ctx, const QString &unit, QWidget *parent = nullptr)
        : ImportDialog(ctx, CourseKind::Sentence, unit, {},
            QStringLiteral("SentenceImportByCountDialog"), parent)
    {
    }
};

/// Imports sentences into one group of a unit.
class SentenceImportToGroupDialog : public ImportDialog
{
    Q_OBJECT
public:
    SentenceImportToGroupDialog(
        AppContext &ctx, const QString &unit, const QString &group, QWidget *parent = nullptr)
        : ImportDialog(ctx, CourseKind::Sentence, unit, group,
            QStringLiteral("SentenceImportToGroupDialog"), parent)
    {
    }
};
