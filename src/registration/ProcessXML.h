// A payment receipt booked as a collection from the customer (document type 31, recipient 1):
// the receiving account (a bank account when the receipt names the bank, else the company's cash
// box; created when the user agrees), the operation at the engine's rate of the receipt's
// currency on its date, the bank-transfer row for payment method 3, one payment per concept
// whose invoice is known (with the invoice's paid status refreshed), then the file moved into
// "Procesado". A receipt whose collection is already there is not booked again; its file is
// moved. The rows are one transaction, the file is moved after the commit: a failure while
// booking leaves nothing booked and the file in place, so a retry books the whole receipt; a file
// that cannot be moved after the commit is told, and a retry finds the booking and only moves it.
#pragma once

#include <string>

namespace registration {

class clsXMLCobros;

enum class ReceiptBooking {
    Booked,         // written and its file moved
    AlreadyBooked,  // its collection was there already; its file moved
    Failed,         // told to the user in a message titled "ProcessXML" (nothing booked, or the file not moved)
};

// Books the receipt held under FileName (its file's name in the payment-receipt folder).
// Concepts whose invoice is unknown are skipped and told after the booking.
ReceiptBooking ProcessXML(clsXMLCobros& receipts, const std::string& FileName);

}  // namespace registration
