-- One delivery-status column: StatusDeliveryID. A document that holds its status only in the
-- former StatusDeliveredID takes it over; nothing writes that column any more.
UPDATE docDocument SET StatusDeliveryID = StatusDeliveredID
WHERE IFNULL(StatusDeliveryID, 0) = 0 AND IFNULL(StatusDeliveredID, 0) <> 0;
