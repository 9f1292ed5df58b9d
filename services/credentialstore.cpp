/*
 * The virtual destructor lets implementations be deleted through a CredentialStore pointer.
 */
#include "services/credentialstore.h"

CredentialStore::~CredentialStore() = default;
