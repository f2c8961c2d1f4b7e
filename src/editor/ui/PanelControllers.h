// The controllers the editor panel is built from, one per topic; the panel's accessors return
// them and its construction file builds them.
#pragma once

namespace editor {

class AddendaController;
class CfdiHeaderController;
class ConversionsController;
class DepotController;
class ExpensesController;
class GenerationController;
class GridEventsController;
class ItemsGridController;
class LayoutController;
class LineLookupsController;
class LineToolsController;
class LoadController;
class LogisticsTabsController;
class LotsSerialsController;
class PartyHeaderController;
class PartyRecordsController;
class PaymentTermsController;
class PayrollController;
class SaveController;
class SearchController;
class StatusController;
class TotalsController;
class ValidationController;

}  // namespace editor
