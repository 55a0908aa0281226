#include "window/packer_window.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "res/resource.h"
#include "window/make_image.h"
#include "window/progress.h"

namespace window {

const HandlerEntry<PackerWindow> PackerWindow::kHandlerTable[] = {
    {res::IDC_ADD_FILES, Notification::Clicked, &PackerWindow::OnAddFiles},
    {res::IDC_MAKE_IMAGE, Notification::Clicked, &PackerWindow::OnMakeImage},
};

PackerWindow::PackerWindow(DialogView& dialog, PackerView& view) : Dialog(dialog), m_view(view)
{
    setHandlers<PackerWindow>(kHandlerTable);
}

void PackerWindow::OnAddFiles()
{
    const std::optional<PickedFiles> picked = m_view.pickFiles();
    if (!picked || picked->names.empty())
        return;
    if (!picked->folder.empty()) {
        // The file dialog opens there next time. A folder that cannot be entered changes
        // nothing: each row and a.bin keep their folders.
        const std::u8string folder(picked->folder.begin(), picked->folder.end());
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::path(folder), ignored);
    }
    addFiles(*picked);
}

void PackerWindow::addFiles(const PickedFiles& picked)
{
    for (std::size_t row = m_files.add(picked); row < m_files.size(); ++row)
        m_view.insertRow(row, listText(m_files[row]));
}

void PackerWindow::OnMakeImage()
{
    ProgressThrottle progress([this](int position) { m_view.setProgress(position); },
                              [this] { m_view.paintProgress(); });
    const std::string_view message =
        makeImage(m_files.rows(), m_files.outputFolder(), m_image, std::ref(progress));
    progress.finish();
    dialogView().showReport(messageReport(message));
}

bool PackerWindow::onSystemCommand(unsigned id)
{
    if ((id & kSystemCommandMask) != res::IDM_ABOUT)
        return false;
    m_view.showAbout();
    return true;
}

}  // namespace window
