/*
 * Lends ui to the AppContext singleton and withdraws it at destruction.
 */
#include "fakes/RecordingUserInterface.h"

#include "model/AppContext.h"

ScopedUserInterface::ScopedUserInterface() { AppContext::Instance().SetUi(&ui); }
ScopedUserInterface::~ScopedUserInterface() { AppContext::Instance().SetUi(nullptr); }
