// The verbs of the console program; each returns the exit code.
#pragma once

#include "arguments.h"

int CutCommand(const Invocation& invocation);
int RestoreCommand(const Invocation& invocation);
int ExamineCommand(const Invocation& invocation);
int RepairCommand(const Invocation& invocation);
int HelpCommand();
int VersionCommand();
