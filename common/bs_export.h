/* Symbol visibility of the libraries' exported functions.
 * Every library compiles with hidden default visibility; a function is
 * exported only through <LIB>_API.  The build of library X defines
 * X_BUILDING, so its own declarations export and everyone else's import. */
#ifndef BS_EXPORT_H
#define BS_EXPORT_H

#if defined(_WIN32)
#define BS_DLL_EXPORT __declspec(dllexport)
#define BS_DLL_IMPORT __declspec(dllimport)
#else
#define BS_DLL_EXPORT __attribute__((visibility("default")))
#define BS_DLL_IMPORT
#endif

#ifdef TOBRIN_BUILDING
#define TOBRIN_API BS_DLL_EXPORT
#else
#define TOBRIN_API BS_DLL_IMPORT
#endif

#ifdef QUELLAN_BUILDING
#define QUELLAN_API BS_DLL_EXPORT
#else
#define QUELLAN_API BS_DLL_IMPORT
#endif

#ifdef VARSELL_BUILDING
#define VARSELL_API BS_DLL_EXPORT
#else
#define VARSELL_API BS_DLL_IMPORT
#endif

#ifdef GOSTRIN_BUILDING
#define GOSTRIN_API BS_DLL_EXPORT
#else
#define GOSTRIN_API BS_DLL_IMPORT
#endif

#ifdef HULVANE_BUILDING
#define HULVANE_API BS_DLL_EXPORT
#else
#define HULVANE_API BS_DLL_IMPORT
#endif

#ifdef ZNPMOUNT_BUILDING
#define ZNPMOUNT_API BS_DLL_EXPORT
#else
#define ZNPMOUNT_API BS_DLL_IMPORT
#endif

#ifdef __cplusplus
#define BS_EXTERN_C_BEGIN extern "C" {
#define BS_EXTERN_C_END }
#else
#define BS_EXTERN_C_BEGIN
#define BS_EXTERN_C_END
#endif

#endif
