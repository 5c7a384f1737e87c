/*
 * Packs the description into a container in a fresh temporary folder, points the global AppContext
 * at it and loads a document; destruction undoes all of this. As that context is shared, only one
 * such object should live at a time.
 */
#include "DescribedDocument.h"

#include "model/AppContext.h"
#include "model/CompressedStorage.h"
#include "model/Text.h"

#include <cstdlib>

DescribedDocument::DescribedDocument(const std::string& description, int deviceType,
                                     DeviceModelFactory* modelFactory) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zef-device-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    m_folder = pattern;
    {
        // The inner scope destroys this container object before the document opens the same file.
        // An early return leaves doc null and loaded false.
        CompressedStorage container((m_folder / CKRN6Doc::kContainerName).string(), true);
        const char* stream = CompressedStorage::StreamNameOf(deviceType);
        if (!stream || !container.StoreBytes(Text::Utf8ToCp1251Lossy(description), stream)) return;
    }
    AppContext& app = AppContext::Instance();
    app.m_programFolder = m_folder.string() + "/";
    app.m_deviceType = deviceType;
    doc = std::make_unique<CKRN6Doc>();
    doc->SetDeviceModelFactory(modelFactory ? modelFactory : &factory);
    loaded = doc->LoadDescription();
}

DescribedDocument::~DescribedDocument() {
    doc.reset();
    AppContext& app = AppContext::Instance();
    app.m_programFolder.clear();
    app.m_deviceType = -1;
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}
