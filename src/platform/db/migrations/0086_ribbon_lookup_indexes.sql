-- Menus, menu items and groups are found by their parent and their place in it: each module's
-- catalogue looks up every row it keeps that way when a database is created or upgraded.
CREATE INDEX engRibbonGroup_Tab ON engRibbonGroup (RibbonTabID, GroupOrder);
CREATE INDEX engRibbonMenu_Group ON engRibbonMenu (RibbonGroupID, ControlOrder);
CREATE INDEX engRibbonMenuItem_Menu ON engRibbonMenuItem (RibbonMenuID, ControlID);
