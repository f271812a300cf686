#pragma once

#include "importform.h"

/// Imports words into a unit, in groups of the chosen size made by number.
class WordImportForm1 : public ImportForm
{
    Q_OBJECT
public:
    WordImportForm1(AppContext &ctx, const QString &unit, QWidget *parent = nullptr)
        : ImportForm(ctx, CourseKind::Word, unit, {}, QStringLiteral("WordImportForm1"), parent)
    {
    }
};

/// Imports words into one group of a unit.
class WordImportForm2 : public ImportForm
{
    Q_OBJECT
public:
    WordImportForm2(
        AppContext &ctx, const QString &unit, const QString &group, QWidget *parent = nullptr)
        : ImportForm(ctx, CourseKind::Word, unit, group, QStringLiteral("WordImportForm2"), parent)
    {
    }
};

/// Imports sentences into a unit, in groups of the chosen size made by number.
class SentenceImportForm1 : public ImportForm
{
    Q_OBJECT
public:
    SentenceImportForm1(AppContext &ctx, const QString &unit, QWidget *parent = nullptr)
        : ImportForm(
            ctx, CourseKind::Sentence, unit, {}, QStringLiteral("SentenceImportForm1"), parent)
    {
    }
};

/// Imports sentences into one group of a unit.
class SentenceImportForm2 : public ImportForm
{
    Q_OBJECT
public:
    SentenceImportForm2(
        AppContext &ctx, const QString &unit, const QString &group, QWidget *parent = nullptr)
        : ImportForm(
            ctx, CourseKind::Sentence, unit, group, QStringLiteral("SentenceImportForm2"), parent)
    {
    }
};
