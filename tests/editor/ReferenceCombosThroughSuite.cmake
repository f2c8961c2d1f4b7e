# On a new demo database, whose invoices name the contact in charge of transport and the tender
# they answer: invoice F 1 (document 6) is opened, a transport contact no contact list holds is
# typed into "Resp. Transporte" and the box left; the user is asked whether to add it and, answering
# yes, the contact's new-record window opens with the typed name split into first name and family
# names. Saved there and then in the invoice, the invoice names the new contact. The same for a
# tender typed into "Licitación": asked, its new-record window starts from the typed number, and
# the invoice keeps the new tender.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

suite_exec("a transport contact typed" --module 21 --open 6
           --set "ucGeneral.cboTransportedBy=Ana María López Ruiz" --answer yes
           --print frmNewContact.txtFirstName --print frmNewContact.txtLastNameFather
           --print frmNewContact.txtLastNameMother --press frmNewContact.cmdOK
           --print ucGeneral.cboTransportedBy Save)
suite_expect("${out}" "Contacto: Este contacto no se encuentra en la lista\\. ¿Desea agregarlo\\?"
             "the find-or-add question was not asked")
suite_expect("${out}" "frmNewContact\\.txtFirstName=Ana\nfrmNewContact\\.txtLastNameFather=María\nfrmNewContact\\.txtLastNameMother=López Ruiz\n"
             "the contact's window did not start from the typed name split")
suite_sql_value(CONTACT "SELECT ContactID FROM orgContact WHERE FirstName = 'Ana' AND LastNameFather = 'María' AND LastNameMother = 'López Ruiz'")
suite_sql_expect("SELECT TransportInChargeOf FROM docDocument WHERE DocumentID = 6" "\n${CONTACT}\n"
                 "the invoice does not name the new contact")

suite_exec("a tender typed" --module 21 --open 6
           --set "ucGeneral.cboTender=LIC-2024-77" --answer yes
           --print frmNewTender.txtTenderNumber --press frmNewTender.cmdOK Save)
suite_expect("${out}" "Documento: Esta licitación no se encuentra en la lista\\. ¿Desea agregarla\\?"
             "the tender's find-or-add question was not asked")
suite_expect("${out}" "frmNewTender\\.txtTenderNumber=LIC-2024-77\n" "the tender's window did not start from the typed number")
suite_sql_value(TENDER "SELECT TenderID FROM vwQTVTenderList WHERE TenderName = 'LIC-2024-77'")
suite_sql_expect("SELECT TenderID FROM docDocument WHERE DocumentID = 6" "\n${TENDER}\n"
                 "the invoice does not keep the new tender")

# A new commission payment (module 44), whose party is an employee's contact: a name no contact
# has is typed into the party box and left; asked once, answered yes, the new contact is saved in
# its window and becomes the payment's party.
suite_exec("a contact typed as the party" --module 44 --new
           --set "ucGeneral.cboBusinessEntity=Luis Ramírez Soto" --answer yes
           --print frmNewContact.txtFirstName --print frmNewContact.txtLastNameFather
           --print frmNewContact.txtLastNameMother --press frmNewContact.cmdOK --print ucGeneral.cboBusinessEntity)
string(REGEX MATCHALL "Este contacto no se encuentra en la lista" asked "${out}")
list(LENGTH asked times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "the add question was asked ${times} times:\n${out}")
endif()
suite_expect("${out}" "frmNewContact\\.txtFirstName=Luis\nfrmNewContact\\.txtLastNameFather=Ramírez\nfrmNewContact\\.txtLastNameMother=Soto\n"
             "the contact's window did not start from the typed name split")
suite_expect("${out}" "ucGeneral\\.cboBusinessEntity=Luis Ramírez Soto\n" "the new contact is not the payment's party")
