// SPDX-FileCopyrightText: 2026 Orvanta
// SPDX-License-Identifier: GPL-3.0-or-later

// Marks a function as exported from a plug-in library: the only symbols a host may see.
#pragma once

#if defined(_WIN32)
#define ORVANTA_LIBRARY_EXPORT __declspec(dllexport)
#else
#define ORVANTA_LIBRARY_EXPORT __attribute__((visibility("default")))
#endif
