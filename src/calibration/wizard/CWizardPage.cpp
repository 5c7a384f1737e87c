/*
 * Gives a page its sheet and title; the handlers' defaults stand in the header.
 */
#include "CWizardPage.h"

CWizardPage::CWizardPage(CmySheet* sheet, std::string title) : m_sheet(sheet), m_title(std::move(title)) {}
