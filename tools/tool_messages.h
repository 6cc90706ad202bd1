// Messages of the command-line tools: the engine's error texts in English, on standard error and in the log.
#pragma once

// Every error the engine shows goes to standard error after "PROGRAM: " and
// to the log, the engine's French texts put into English.
void InstalleMessagesOutil(const char* programme);

// The English of one engine message (the text itself when none is known);
// the result lives until the next call.
const char* MessageEnAnglais(const char* texte);
