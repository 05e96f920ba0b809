#include "ntp/ntp_servers.h"

#include "settings/settings.h"

// Each name as its operator publishes it. Several of the Japanese
// providers' and universities' servers are meant for their own subscribers
// or campus first; the pool and the large public services answer anyone.
const std::array<const char16_t*, NtpServerCount> NtpServerList = {
    u"ntp.nict.jp",            // national time-standards institute: NICT, Japan Standard Time
    u"ats1.e-timing.ne.jp",    // commercial time-stamping service: Amano Secure Japan e-timing
    u"time.google.com",        // large technology company: Google Public NTP
    u"time.facebook.com",      // another large technology company: Meta
    u"ntp.nc.u-tokyo.ac.jp",   // Japanese university: The University of Tokyo
    DefaultNtpServer,          // internet-exchange operator: Internet Multifeed (JPNAP)
    u"ntp.ring.gr.jp",         // volunteer mirror network: Ring Server Project
    u"s2csntp.miz.nao.ac.jp",  // astronomical observatory: NAOJ Mizusawa VLBI Observatory
    u"ntp.tohoku.ac.jp",       // Japanese university: Tohoku University
    u"ntp.tut.ac.jp",          // Japanese university: Toyohashi University of Technology
    u"ntp1.plala.or.jp",       // Japanese internet provider: Plala
    u"ntp1.sakura.ad.jp",      // Japanese hosting provider: Sakura Internet
    u"ntp-tk01.ocn.ad.jp",     // numbered servers of one Japanese internet provider: OCN (Tokyo 01)
    u"ntp-tk02.ocn.ad.jp",     //   OCN (Tokyo 02)
    u"ntp-os01.ocn.ad.jp",     //   OCN (Osaka 01)
    u"ntp1.wakwak.com",        // numbered servers of one Japanese telecommunications company: NTT-ME WAKWAK
    u"ntp2.wakwak.com",        //   NTT-ME WAKWAK
    u"0.jp.pool.ntp.org",      // volunteer public pool, Japan zone, host 0: NTP Pool Project
    u"1.jp.pool.ntp.org",      //   host 1
    u"2.jp.pool.ntp.org",      //   host 2
    u"3.jp.pool.ntp.org",      //   host 3
    u"time.windows.com",       // operating-system maker: Microsoft
    u"time.cloudflare.com",    // content-delivery network: Cloudflare
    u"time.aws.com",           // cloud-computing provider: Amazon Time Sync Service
};
