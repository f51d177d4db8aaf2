// The browser build reads the message catalogue itself (WebPlatform.cpp): its C library's gettext
// can't map a catalogue from the module's file system.
#pragma once

#define bindtextdomain WebBindTextDomain
#define bind_textdomain_codeset WebBindTextDomainCodeset
#define dgettext WebDGettext
#define dngettext WebDNGettext
