// Whether a Draftwell key is registered on this computer.
#include "kestra/kestra.hpp"

int graphics_host_key_present(void) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tessalon\\Draftwell", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS &&
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vornhal\\Draftwell", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return 0;
    RegCloseKey(key);
    return 1;
}
