/*
 * Exports the library's symbols when PICTORA_BUILDING is defined, otherwise imports them.
 */
#pragma once

#include <QtGlobal>

#ifdef PICTORA_BUILDING
#define PICTORA_EXPORT Q_DECL_EXPORT
#else
#define PICTORA_EXPORT Q_DECL_IMPORT
#endif
