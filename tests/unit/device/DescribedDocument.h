// A document with a description loaded from a text, through a container in a folder of its own, as the
// program loads the shipped one; the ZEF model is made for it, or the model of the factory given.
#pragma once

#include "document/CKRN6Doc.h"
#include "document/ZefDeviceModelFactory.h"

#include <filesystem>
#include <memory>
#include <string>

class DescribedDocument {
public:
    // `description` is UTF-8; device type 0 unless given.
    explicit DescribedDocument(const std::string& description, int deviceType = 0,
                               DeviceModelFactory* modelFactory = nullptr);
    ~DescribedDocument();
    DescribedDocument(const DescribedDocument&) = delete;
    DescribedDocument& operator=(const DescribedDocument&) = delete;

    bool loaded = false;
    ZefDeviceModelFactory factory;
    std::unique_ptr<CKRN6Doc> doc;

private:
    std::filesystem::path m_folder;
};
