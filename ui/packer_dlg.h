#pragma once

#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>

#include "image/layout.h"
#include "ui/template_dialog.h"

class QProgressBar;
class QTreeWidget;

// The main window: the list of files to pack, the progress bar, and the buttons that add
// files, make the image and end the program. It owns the image buffer every build fills, so a
// build allocates no image memory. Enter presses "Exit", which accepts the window; Esc and
// the close box reject it. The window menu holds the About entry.
class CPackerDlg : public ui::TemplateDialog {
    Q_OBJECT

public:
    explicit CPackerDlg(QWidget* owner = nullptr);
    ~CPackerDlg() override;

protected:
    bool initDialog() override;
    void dataExchange() override;
    void systemCommand(unsigned id) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Lets the user pick files and appends each one's bare name, remembering the folder it was
    // picked from; that folder also becomes the current directory, where a.bin is written.
    void OnAddFiles();
    // Packs the listed files, in list order and each read from the folder it was picked from,
    // into a.bin in the current directory, moving the progress bar as the image is written,
    // and tells the user how it ended.
    void OnMakeImage();

    // Gives the list its one column, as wide as the list is now; the width is never changed.
    void InitFileListColumn();
    // Appends the item "/" `name`.
    void AddFileToList(QString name);

    static const ui::HandlerEntry<CPackerDlg> kHandlerTable[];

    std::array<std::uint8_t, image::kImageCapacity> m_image;
    QProgressBar* m_progress = nullptr;
    QTreeWidget* m_fileList = nullptr;
    QIcon m_hIcon;
};
