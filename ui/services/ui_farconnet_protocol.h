#pragma once
// UI_farconnet_protocol: what the shell and the preferences dialog see of the
// remote-control service, and the record of one file a remote sender pushed.

#include "text/ustring.h"

#include <vector>

struct ReceivedFile {
    ustring path;
    // The request's main file.
    bool primary = false;
    // The request's "mergeRequest" and "usage": only on the main file.
    bool merge = false;
    ustring usage;
};

class UI_farconnet_protocol {
public:
    virtual ~UI_farconnet_protocol() = default;
    // False with the user's text in errorText.
    virtual bool registerServer(ustring& errorText) = 0;
    virtual bool unregisterServer(ustring& errorText) = 0;
    // The network work pending for the calling thread.
    virtual void poll() = 0;
    // True when no transfer runs and received files wait.
    virtual bool hasReceivedFiles() = 0;
    // Appends the waiting entries to destination, in announcement order.
    virtual void takeReceivedFiles(std::vector<ReceivedFile>& destination) = 0;
    virtual void clearReceivedFiles() = 0;
    virtual bool isOpenableFile(const ustring& path) = 0;
};

// The shell opens a received file when its extension, dot included, is
// exactly ".scrivex" or ".tapelog".
bool isOpenableReceivedPath(ustring_view path);
