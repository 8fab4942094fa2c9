// The program's document class. The game keeps no document: the template registered at start-up
// names the framework's stock classes and makes nothing, so this class is never made either. It is
// kept as the program's own empty document, for a template that would make one.
#pragma once

#include "platform/mfc/DocTemplate.h"

class CVornDoc : public CDocument
{
public:
    BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
    /// A game's state is kept by the saved games, not by a document: nothing is stored or loaded.
    void Serialize(CArchive&) override {}
};
