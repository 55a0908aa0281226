#pragma once

#include <QFileDialog>

class QLineEdit;
class QPushButton;

namespace window {

// The open-file dialog of Add Files: Qt's own dialog, the same on every desktop, with its
// default title, no file-type filter, opening in the current directory. Any number of files
// may be picked, and a typed name of a file that does not exist is taken like any other.
class FilePicker : public QFileDialog {
public:
    explicit FilePicker(QWidget* owner);

    // The full paths of the files picked, in the order the user gave them: the names in the
    // file name box (each in double quotes when there are several) taken against directory(),
    // whether they exist or not; with that box empty, the files selected in the listing.
    QStringList pickedFiles() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* m_openButton = nullptr;
    QLineEdit* m_fileNameEdit = nullptr;
};

}  // namespace window
