/* The program's resource script (dialog templates and string table) as the
 * Linux build links it in: the Win32 layer builds the module's resources
 * from this text. */
#ifndef KESTRA_KESTRA_RESOURCES_H
#define KESTRA_KESTRA_RESOURCES_H

extern "C" const char *kestra_resource_script(void);

#endif
