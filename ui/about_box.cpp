/*
 * Builds the About box from the IDD_ABOUT template, with `owner` as its parent.
 */
#include "ui/about_box.h"

#include "res/resource.h"

CAboutBox::CAboutBox(QWidget* owner) : TemplateDialog(res::IDD_ABOUT, owner) {}
