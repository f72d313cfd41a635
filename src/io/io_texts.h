#pragma once

#include <QString>

// Texts of the import and export boxes, their file dialogs and the name
// dialogs of curves and presets.

struct IoBoxTexts
{
    QString errorTitle;
    QString dataError; // a curve file without usable data, or one that could not be written
    QString listFull; // the curve list holds its 100 entries
    QString refusal; // filters cannot be imported into a factory preset
    QString refusalButton;
    QString question; // import into the current preset or a new one
    QString yes, newConfiguration, cancel;
    // A filter text with more filters than the editor shows: %1 the filters
    // imported, %2 those left out (one, resp. more than one).
    QString oneLeftOut, leftOut;
};

// 1 English; 0 and any other value Chinese, so no box is ever skipped.
const IoBoxTexts& ioBoxTexts(int language);

// The text that tells how many filters of a file were left out.
QString filtersLeftOutText(int language, int imported, int leftOut);

struct NameDialogTexts
{
    QString prompt, ok, cancel;
};

// The name dialog of a curve or a preset: 1 English, 0 Chinese; any other
// value gives the dialogs' built-in texts.
NameDialogTexts nameDialogTexts(int language);

// Titles and filters of the import and export file dialogs, whatever the language.
struct FileDialogTexts
{
    QString openCurve, curveFilters; // a target or source curve
    QString openFilters, filterFiles; // a filter text
    QString save, csvFilter, txtFilter; // an exported curve or filter text
};
const FileDialogTexts& fileDialogTexts();
