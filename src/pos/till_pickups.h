// Till pick-ups (trigger "POSPUP"): money taken out of a till drawer and
// carried to the cash office. The handler reads the pick-up row named by the
// trigger and, in one transaction with the trigger's status "9", adds its
// total to the till's running PickUps and its cash, cheques, card, voucher and
// wallet amounts to the cash-office till (parameter BRANCH 17):
//
//   UPDATE POSTillMaster SET PickUps = PickUps + '700' WHERE CO = '01' AND
//   Branch = '001' AND TillNo = '01' ;
//   UPDATE POSCOFTillMst SET CASH = CASH + '500',Cheques = Cheques + '0',...,
//   [DTODate]  = ... WHERE CO = '01' AND Branch = '001' AND COFTillNo = '99' ;
//
// Trigger values: Account = till, StockCode = cash-up number (a whole
// number), Text1 = pick-up date, Text2 = pick-up time. Transfers and the four
// tender amounts count in PickUps only. A till or cash-office till without a
// row is not an error (the update changes nothing).
//
// Failures (false, the reason in session.trig.ReturnMsg):
//   "[poppup_Process] Cash-up Number [x] is NOT a Whole Number"
//   "[poppup_Read_Pickup] Source DATA NOT FOUND"
//   "[SysHQ_POS_PickUps] Error Reading POSTillPickups <database message>"
//   "[poppup_Write_Totals] Error Writing Till Totals: <database message>"
#ifndef HALHQ_POS_TILL_PICKUPS_H_
#define HALHQ_POS_TILL_PICKUPS_H_

#include "core/session.h"

namespace halhq {

bool poppup_Process(Session& session);

}  // namespace halhq

#endif  // HALHQ_POS_TILL_PICKUPS_H_
