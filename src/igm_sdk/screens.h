// Named screens in RIP, ANSI or plain form, from single files or the screen archives.
#pragma once

#include <string>

constexpr int ARCHIVE_RIP = -3;
constexpr int ARCHIVE_ANSI = -4;
constexpr int ARCHIVE_PLAIN = -5;

int g_send_file(const char* name);
int SendArchive(const char* name, int kind);
void HelpDecrypt(char* line);
void g_clr_scr();

// The inverse of HelpDecrypt, for the tool that builds the archives.
std::string HelpEncrypt(const std::string& line);
// Whether a line survives HelpEncrypt and HelpDecrypt as one text line: the few bytes
// that would scramble into a NUL, CR or LF cannot be stored.
bool HelpEncryptable(const std::string& line);
