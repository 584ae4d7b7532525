#pragma once

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

// The controls the save and the load dialog share: a status line naming the step under way, a
// progress bar, and the I18N and Cancel buttons, laid out in the dialog at its fixed size.
struct TConfigProgressControls {
    static constexpr int kProgressMaximum = 100;

    QLabel* Status = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* I18N = nullptr;
};

TConfigProgressControls CreateConfigProgressControls(QDialog* dialog);
